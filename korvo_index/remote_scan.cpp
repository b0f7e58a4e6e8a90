// korvo_index/remote_scan.cpp — the remote listing and sniffing scripts and the readers of what
// they print. The scripts keep to POSIX sh, find, stat (GNU or BSD), grep, cut, tail and awk, so
// that any Linux or macOS host runs them; single quotes appear only around the probes and the awk
// programs, and the awk programs hold none.
#include "korvo_index/remote_scan.h"

#include "korvo_client/unicode.h"
#include "korvo_index/internal/text.h"

namespace korvo_index::scan {
namespace {

namespace unicode = korvo_client::unicode;

const std::string kListingScript = R"(if stat -c %s / >/dev/null 2>&1; then GNU=1; else GNU=; fi
list() {
  [ -d "$1" ] || return 0
  if [ -n "$GNU" ]; then
    find "$1" -mindepth 2 -maxdepth 2 -type f -name '*.jsonl' -exec stat -c '%s %Y %n' {} +
  else
    find "$1" -mindepth 2 -maxdepth 2 -type f -name '*.jsonl' -exec stat -f '%z %m %N' {} +
  fi
}
list "$HOME/.pi/agent/sessions"
list "$HOME/.claude/projects"
exit 0
)";

// Functions both awk programs share: the first and the last match of a regular expression, the
// bare value of a "key":value match, a number by key (0 when absent), and the rest of a line from
// the last occurrence of a plain marker.
const std::string kAwkFunctions =
    R"(function first(s, re) { if (match(s, re)) return substr(s, RSTART, RLENGTH); return "" }
function last(s, re,  r) { r = ""; while (match(s, re)) { r = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH) } return r }
function value(m) { sub(/^[^:]*:/, "", m); sub(/^"/, "", m); sub(/"$/, "", m); return m }
function num(s, key,  m) { m = first(s, "\"" key "\":[0-9]+"); return m == "" ? 0 : value(m) }
function from_last(s, marker,  i, p) { p = 0; while ((i = index(substr(s, p + 1), marker)) > 0) p += i; return p ? substr(s, p) : "" }
)";

// One line per Claude turn: message id, model, timestamp and the four counts, each followed by a
// tab (the eighth field, a recorded cost, is always empty).
const std::string kAwkClaude = R"(/"type":"assistant"/ && /"usage":\{/ {
  u = from_last($0, "\"usage\":{")
  printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t\n", value(first($0, "\"id\":\"msg_[^\"]*\"")), value(first($0, "\"model\":\"[^\"]*\"")), value(first($0, "\"timestamp\":\"[^\"]*\"")), num(u, "input_tokens"), num(u, "output_tokens"), num(u, "cache_read_input_tokens"), num(u, "cache_creation_input_tokens")
})";

// One line per Pi turn: as for Claude, with the message's own (last) model and the recorded cost
// in micro-dollars as the eighth field.
const std::string kAwkPi = R"(/"role":"assistant"/ && /"usage":\{"input":/ {
  u = from_last($0, "\"usage\":{\"input\":")
  c = first(u, "\"total\":[0-9.eE+-]+")
  if (c != "") c = sprintf("%.0f", int(value(c) * 1000000 + 0.5))
  printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", value(first($0, "\"id\":\"[^\"]*\"")), value(last($0, "\"model\":\"[^\"]*\"")), value(first($0, "\"timestamp\":\"[^\"]*\"")), num(u, "input"), num(u, "output"), num(u, "cacheRead"), num(u, "cacheWrite"), c
})";

// "--" before each path keeps a path that begins with "-" from being read as an option.
std::string build_sniff_script() {
  const auto q = [](std::string_view probe) { return "'" + std::string(probe) + "'"; };
  std::string s;
  s += "while IFS= read -r p; do\n";
  s += "  printf '@@FILE %s\\n' \"$p\"\n";
  s += "  grep -a -m " + std::to_string(kHeadLines) + " -e " + q(kProbeUser) + " -e " +
       q(kProbeSession) + " -e " + q(kProbeUserRole) + " -- \"$p\" 2>/dev/null | cut -b1-" +
       std::to_string(kHeadLineMax) + "\n";
  s += "  printf '@@TITLES\\n'\n";
  for (const std::string_view probe : {kProbeAiTitle, kProbeCustomTitle, kProbeSessionInfo}) {
    s += "  grep -a -e " + q(probe) + " -- \"$p\" 2>/dev/null | tail -n 1 | cut -b1-" +
         std::to_string(kTitleLineMax) + "\n";
  }
  s += "  printf '@@USAGE\\n'\n";
  s += "  case \"$p\" in\n";
  s += "    */.claude/projects/*) awk '" + kAwkFunctions + kAwkClaude + "' \"$p\" 2>/dev/null ;;\n";
  s += "    *) awk '" + kAwkFunctions + kAwkPi + "' \"$p\" 2>/dev/null ;;\n";
  s += "  esac\n";
  s += "  printf '@@END\\n'\n";
  s += "done\n";
  return s;
}

// The lines of a script's output: split at "\n", a "\r" before it dropped. The text is decoded
// (invalid bytes replaced) by the caller.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
  }
}

}  // namespace

const std::string& listing_script() { return kListingScript; }

const std::string& sniff_script() {
  static const std::string script = build_sniff_script();
  return script;
}

std::optional<ListedFile> parse_listing_line(std::string_view line) {
  const std::size_t first_blank = line.find(' ');
  if (first_blank == std::string_view::npos) return std::nullopt;
  const std::size_t second_blank = line.find(' ', first_blank + 1);
  if (second_blank == std::string_view::npos) return std::nullopt;
  const auto size = internal::parse_unsigned(line.substr(0, first_blank));
  const auto modified =
      internal::parse_signed(line.substr(first_blank + 1, second_blank - first_blank - 1));
  if (!size || !modified) return std::nullopt;
  const std::string_view path = line.substr(second_blank + 1);
  const auto agent = agent_of_path(path);
  if (!agent) return std::nullopt;
  const std::size_t slash = path.rfind('/');
  if (!keeps_file_name(*agent, path.substr(slash == std::string_view::npos ? 0 : slash + 1)))
    return std::nullopt;
  return ListedFile{std::string(path), *size, *modified, *agent};
}

std::expected<std::vector<ListedFile>, Error> list_remote(
    const korvo_client::transport::SshTarget& target) {
  auto output = run_remote(target, kListingScript, {});
  if (!output) return std::unexpected(output.error());
  std::vector<ListedFile> files;
  for_each_line(unicode::from_utf8_lossy(*output), [&](std::string_view line) {
    if (auto file = parse_listing_line(line)) files.push_back(std::move(*file));
  });
  return files;
}

std::vector<SniffedFile> parse_sniff_output(std::string_view output) {
  enum class Section { Head, Titles, Usage };
  std::vector<SniffedFile> records;
  std::optional<SniffedFile> open;
  std::vector<TurnUsage> turns;
  Section section = Section::Head;
  for_each_line(unicode::from_utf8_lossy(output), [&](std::string_view line) {
    if (line.starts_with("@@FILE ")) {
      open.emplace();
      open->path = std::string(line.substr(7));
      turns.clear();
      section = Section::Head;
    } else if (line == "@@TITLES") {
      section = Section::Titles;
    } else if (line == "@@USAGE") {
      section = Section::Usage;
    } else if (line == "@@END") {
      if (!open) return;
      open->usage = dedup_turns(std::move(turns));
      turns.clear();
      records.push_back(std::move(*open));
      open.reset();
    } else if (line.empty() || !open) {
      return;
    } else if (section == Section::Head) {
      open->head.emplace_back(line);
    } else if (section == Section::Titles) {
      open->titles.emplace_back(line);
    } else if (auto turn = parse_usage_line(line)) {
      turns.push_back(std::move(*turn));
    }
  });
  return records;
}

std::expected<std::vector<SniffedFile>, Error> sniff_remote(
    const korvo_client::transport::SshTarget& target, const std::vector<std::string>& paths) {
  std::vector<SniffedFile> result;
  for (std::size_t start = 0; start < paths.size(); start += kRemoteBatch) {
    const std::size_t end = std::min(paths.size(), start + kRemoteBatch);
    std::string input;
    for (std::size_t i = start; i < end; ++i) {
      // The script reads one path a line; a line feed inside one would split it in two.
      if (paths[i].find('\n') != std::string::npos) continue;
      input += paths[i];
      input += '\n';
    }
    if (input.empty()) continue;
    auto output = run_remote(target, sniff_script(), input);
    if (!output) return std::unexpected(output.error());
    for (auto& record : parse_sniff_output(*output)) result.push_back(std::move(record));
  }
  return result;
}

}  // namespace korvo_index::scan
