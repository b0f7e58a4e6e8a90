/*
 * Runs one `git show`, locally or through a host's shell, and turns its text into a CommitView.
 * show_commit checks the hash, runs the command under an output limit and hands what came back to
 * parse_show_output, which splits the header into fields and feeds the patch line by line to a
 * PatchReader. The reader appends a file to the view when the next one begins, so a closing
 * finish_file call is needed for the last. The view's truncated flag is set by either the output
 * limit or the line budget.
 */
#include "korvo_client/commit.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/unicode.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::commit {
namespace {

constexpr std::string_view kDiffPrefix = "diff --git ";

// Everything after the folder. Header fields are split by the unit separator and the header ends
// with the record separator, so a message can hold any text. Text conversion filters stay off:
// a repository's attributes must not make git run programs.
constexpr std::array<std::string_view, 12> kShowArguments = {
    "-c",
    "core.quotepath=off",
    "show",
    "--no-color",
    "--no-ext-diff",
    "--no-textconv",
    "-M",
    "-m",
    "--first-parent",
    "--date=format:%Y-%m-%d %H:%M",
    "--patch",
    "--format=%H%x1f%an%x1f%ad%x1f%B%x1e",
};

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Steps back by whole code points, so multi-byte white space is removed complete and no other
// character is split.
std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    const auto last = unicode::decode_before(text, text.size());
    if (!unicode::is_white_space(last.code_point)) break;
    text.remove_suffix(last.length);
  }
  return text;
}

Command show_command(const transport::SshTarget* host, std::string_view folder,
                     std::string_view hash) {
  if (host == nullptr) {
    Command command("git");
    command.arg("-C").arg(std::string(folder));
    for (std::string_view a : kShowArguments) command.arg(std::string(a));
    // The closing "--" makes git read the hash as a revision and never as a path.
    command.arg(std::string(hash)).arg("--");
    return command;
  }
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wstringop-overflow for a literal
  // put before a temporary string.
  std::string line = "git -C ";
  line += git::shell_quote(folder);
  // A shell parses this line, so the fixed arguments need quoting too: the date format holds a
  // space that would otherwise split it into two words.
  for (std::string_view a : kShowArguments) (line += ' ') += git::shell_quote(a);
  (line += ' ') += git::shell_quote(hash);
  line += " --";
  return host->shell(line);
}

// The first kLineTextLimit characters of `text`, with "…" when more followed.
std::string cut_line_text(std::string_view text) {
  std::size_t offset = 0;
  for (std::size_t chars = 0; offset < text.size(); ++chars) {
    // Tested only while text remains, so exactly 2,000 characters come back whole and the 2,001st
    // brings the cut.
    if (chars == kLineTextLimit) return std::string(text.substr(0, offset)) + "\u2026";
    offset += unicode::decode_at(text, offset).length;
  }
  return std::string(text);
}

// A range start of a hunk header word ("-12,3" or "+1"): the digits after the sign, up to the
// first ",", with an optional "+" of their own.
std::optional<std::uint32_t> range_start(std::string_view word, char sign) {
  if (word.empty() || word.front() != sign) return std::nullopt;
  word.remove_prefix(1);
  word = word.substr(0, word.find(','));
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the whole word: "-12,3" gives 12, while "-x", "-" and a value beyond 32
  // bits give nothing.
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
    return std::nullopt;
  }
  return value;
}

// Words that the line lacks stay empty views, which range_start turns into no value, so a short
// "@@" line needs no length check.
std::array<std::string_view, 3> first_words(std::string_view line) {
  std::array<std::string_view, 3> words;
  std::size_t count = 0;
  std::size_t i = 0;
  while (count < words.size() && i < line.size()) {
    while (i < line.size() && unicode::is_white_space(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !unicode::is_white_space(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words[count++] = line.substr(start, i - start);
  }
  return words;
}

// The path of a "diff --git a/X b/X" line. When X itself holds " b/", only the symmetric form
// tells where it ends.
std::string diff_path(std::string_view rest) {
  rest = trim_end(rest);
  if (starts_with(rest, "a/") && rest.size() % 2 == 1 && rest.size() >= 5) {
    // The symmetric form is "a/", X, a space, "b/" and X again, 2n + 5 bytes in all, hence the odd
    // length. For "a/dir b/y b/dir b/y" that is 19 bytes, n is 7 and both names read "dir b/y";
    // searching for " b/" alone would find the one inside the name.
    const std::size_t n = (rest.size() - 5) / 2;
    if (rest.substr(2, n) == rest.substr(rest.size() - n)) {
      return std::string(rest.substr(rest.size() - n));
    }
  }
  const std::size_t b = rest.find(" b/");
  return std::string(b == std::string_view::npos ? rest : rest.substr(b + 3));
}

class PatchReader {
 public:
  explicit PatchReader(CommitView& view) : view_(view) {}

  void line(std::string_view line) {
    // Text inside a hunk stands behind its marker, so file content that reads "diff --git " can't
    // be taken for a new file here.
    if (starts_with(line, kDiffPrefix)) {
      finish_file();
      file_.emplace();
      file_->path = diff_path(line.substr(kDiffPrefix.size()));
      file_->old_path = file_->path;
      in_hunk_ = false;
      return;
    }
    // Skips what precedes the first file, such as the line feed after the header's record
    // separator.
    if (!file_) return;
    // Hunk lines go first: a removed "-- x" arrives as "--- x" and must count as a deletion, not
    // pass as a header.
    if (in_hunk_ && hunk_line(line)) return;
    in_hunk_ = false;
    header_line(line);
  }

  void finish_file() {
    if (file_) view_.files.push_back(std::move(*file_));
    file_.reset();
  }

 private:
  // True when `line` belonged to the hunk.
  bool hunk_line(std::string_view line) {
    const char marker = line.empty() ? ' ' : line.front();
    if (marker == '\\') return true;
    LineKind kind;
    if (marker == ' ') {
      kind = LineKind::Context;
    } else if (marker == '+') {
      kind = LineKind::Added;
    } else if (marker == '-') {
      kind = LineKind::Removed;
    } else {
      return false;
    }
    if (file_->hunks.empty()) return true;
    // The budget is shared by the whole commit. Once it is spent, lines are still claimed for the
    // hunk but not stored or counted, so later files keep their status and hunk headers.
    if (budget_ == 0) {
      view_.truncated = true;
      return true;
    }
    --budget_;
    CommitLine stored{.text = cut_line_text(line.empty() ? line : line.substr(1)),
                      .old_line = std::nullopt,
                      .new_line = std::nullopt,
                      .kind = kind};
    // A context line advances both counters, the others just their own side: after "@@ -3,2 +3,2
    // @@" two context lines get 3/3 and 4/4, then a removal gets old 5 and an addition new 5.
    if (kind != LineKind::Added) stored.old_line = old_++;
    if (kind != LineKind::Removed) stored.new_line = new_++;
    if (kind == LineKind::Added) ++file_->additions;
    if (kind == LineKind::Removed) ++file_->deletions;
    file_->hunks.back().lines.push_back(std::move(stored));
    return true;
  }

  void header_line(std::string_view line) {
    if (starts_with(line, "@@")) {
      file_->hunks.push_back(CommitHunk{.header = std::string(line), .lines = {}});
      const auto words = first_words(line);
      const auto old_start = range_start(words[1], '-');
      const auto new_start = range_start(words[2], '+');
      // Without both starts the hunk keeps its header and stays empty: in_hunk_ is still false, so
      // the lines after it go to header_line, which stores no text lines.
      if (old_start && new_start) {
        old_ = *old_start;
        new_ = *new_start;
        in_hunk_ = true;
      }
    } else if (starts_with(line, "new file mode")) {
      file_->status = "A";
    } else if (starts_with(line, "deleted file mode")) {
      file_->status = "D";
    } else if (starts_with(line, "rename from ")) {
      file_->status = "R";
      file_->old_path = std::string(line.substr(12));
    } else if (starts_with(line, "rename to ")) {
      file_->path = std::string(line.substr(10));
    } else if (starts_with(line, "Binary files ") || starts_with(line, "GIT binary patch")) {
      file_->binary = true;
    }
  }

  CommitView& view_;
  std::optional<CommitFile> file_;
  bool in_hunk_ = false;
  std::uint32_t old_ = 0;
  std::uint32_t new_ = 0;
  std::size_t budget_ = kLineBudget;
};

}  // namespace

bool is_commit_hash(std::string_view hash) {
  if (hash.size() < 4 || hash.size() > 64) return false;
  for (char c : hash) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::expected<CommitView, std::string> show_commit(const transport::SshTarget* host,
                                                   std::string_view folder, std::string_view hash) {
  // Refused before a command is built, so text such as "--help" never reaches git as an option.
  if (!is_commit_hash(hash)) return std::unexpected(fmt::format("`{}` is not a commit hash", hash));
  auto done = child_process::run(show_command(host, folder, hash), kOutputLimit,
                                 child_process::Overflow::Kill);
  if (!done) return std::unexpected(fmt::format("couldn't run git: {}", done.error().message()));
  std::string& output = done->stdout_bytes;
  if (done->stdout_cut) {
    // Cut at a line end so that every stored line is whole; git was killed, which is no error.
    const std::size_t last = output.rfind('\n');
    if (last != std::string::npos) output.resize(last);
    return parse_show_output(output, true);
  }
  if (!done->success()) {
    const std::string_view said = korvo_protocol::is_valid_utf8(done->stderr_bytes)
                                      ? internal::trim_white_space(done->stderr_bytes)
                                      : std::string_view();
    return std::unexpected(said.empty() ? std::string("git show failed") : std::string(said));
  }
  return parse_show_output(output, false);
}

CommitView parse_show_output(std::string_view output, bool truncated) {
  // Must outlive the parsing, as the views below point into it; the record itself gets copies.
  const std::string text = internal::from_utf8_lossy(output);
  const std::string_view all = text;
  CommitView view;
  view.truncated = truncated;

  const std::size_t end_of_header = all.find('\x1e');
  std::string_view header = all.substr(0, end_of_header);
  const std::string_view patch =
      end_of_header == std::string_view::npos ? std::string_view() : all.substr(end_of_header + 1);

  std::array<std::string_view, 4> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The last field takes all that is left, so a unit separator inside the message stays part of
    // it; a missing separator leaves the later fields empty.
    const std::size_t sep = i + 1 < fields.size() ? header.find('\x1f') : std::string_view::npos;
    fields[i] = header.substr(0, sep);
    if (sep == std::string_view::npos) break;
    header.remove_prefix(sep + 1);
  }
  view.hash = std::string(internal::trim_white_space(fields[0]));
  view.author = std::string(fields[1]);
  view.date = std::string(fields[2]);
  view.message = std::string(trim_end(fields[3]));

  PatchReader reader(view);
  std::string_view rest = patch;
  // Line by line; a final line feed ends the last line rather than starting an empty one.
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    reader.line(line);
  }
  reader.finish_file();
  return view;
}

}  // namespace korvo_client::commit
