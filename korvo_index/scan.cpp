// korvo_index/scan.cpp — the local listing of transcripts and the sniffing of one transcript.
// Sniffing is the hot path of a first index of a long history: every line of every changed file
// passes through it, so lines are found and probed in the raw read buffer and only the few that
// a probe marks are copied, decoded and parsed.
#include "korvo_index/scan.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "korvo_client/io_error.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"

namespace korvo_index::scan {
namespace {

namespace fs = std::filesystem;
namespace unicode = korvo_client::unicode;

// Large reads keep the system calls out of the profile; one buffer serves a whole file.
constexpr std::size_t kReadBuffer = 1u << 20;

bool contains(std::string_view haystack, std::string_view needle) {
  return ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

bool is_valid_utf8(std::string_view text) { return unicode::from_utf8_lossy(text) == text; }

// Whether every byte is ASCII, eight at a time: most transcript lines are, and they need no
// decoding before they are parsed.
bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    const auto c = unicode::decode_before(text, text.size());
    if (!unicode::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

// What the `"type":"…"` probes of one line found. All of them share that prefix, so one walk over
// its occurrences answers the five of them.
struct TypeProbes {
  bool head = false;  // "user" or "session"
  bool ai_title = false;
  bool custom_title = false;
  bool session_info = false;
};

TypeProbes probe_types(std::string_view line) {
  static constexpr std::string_view kPrefix = R"("type":")";
  TypeProbes found;
  const char* at = line.data();
  const char* const end = line.data() + line.size();
  while (at < end) {
    const void* hit =
        ::memmem(at, static_cast<std::size_t>(end - at), kPrefix.data(), kPrefix.size());
    if (!hit) break;
    const std::string_view rest(static_cast<const char*>(hit),
                                static_cast<std::size_t>(end - static_cast<const char*>(hit)));
    if (rest.starts_with(kProbeUser) || rest.starts_with(kProbeSession)) found.head = true;
    if (rest.starts_with(kProbeAiTitle)) found.ai_title = true;
    if (rest.starts_with(kProbeCustomTitle)) found.custom_title = true;
    if (rest.starts_with(kProbeSessionInfo)) found.session_info = true;
    at = static_cast<const char*>(hit) + kPrefix.size();
  }
  return found;
}

class Sniffer {
 public:
  Sniffer(std::string path, Agent agent) : agent_(agent) { file_.path = std::move(path); }

  // One line as read, with its "\n" when it had one.
  void line(std::string_view raw) {
    std::string_view body = raw;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    const bool usage = contains(body, kProbeUsage);
    const bool short_line = raw.size() <= kHeadLineMax;
    TypeProbes types;
    bool head = false;
    if (short_line) {
      types = probe_types(body);
      head = file_.head.size() < kHeadLines && (types.head || contains(body, kProbeUserRole));
    }
    const bool title = types.ai_title || types.custom_title || types.session_info;
    if (!usage && !head && !title) return;

    std::string decoded;
    if (!is_ascii(body)) decoded = unicode::from_utf8_lossy(body);
    const std::string_view text = trim_end(decoded.empty() ? body : std::string_view(decoded));
    if (usage) {
      if (auto turn = turn_usage(agent_, text)) turns_.push_back(std::move(*turn));
    }
    if (head) file_.head.emplace_back(text);
    if (types.ai_title) {
      ai_title_ = std::string(text);
    } else if (types.custom_title) {
      custom_title_ = std::string(text);
    } else if (types.session_info) {
      session_info_ = std::string(text);
    }
  }

  SniffedFile finish() && {
    for (auto* slot : {&ai_title_, &custom_title_, &session_info_}) {
      if (*slot) file_.titles.push_back(std::move(**slot));
    }
    file_.usage = dedup_turns(std::move(turns_));
    return std::move(file_);
  }

 private:
  Agent agent_;
  SniffedFile file_;
  std::optional<std::string> ai_title_, custom_title_, session_info_;
  std::vector<TurnUsage> turns_;
};

// Hands every line of `fd` to `sniffer`. A line longer than kLineMax is skipped whole.
std::expected<void, Error> read_lines(int fd, Sniffer& sniffer) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBuffer);
  std::string carry;      // the start of a line that continues in the next read
  bool overlong = false;  // the current line passed kLineMax: drop it up to its end
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), kReadBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(Error(korvo_client::IoError::last_os_error()));
    if (n == 0) break;
    std::string_view block(buffer.get(), static_cast<std::size_t>(n));
    while (!block.empty()) {
      const void* nl = ::memchr(block.data(), '\n', block.size());
      const std::size_t take =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block.data()) + 1
             : block.size();
      const std::string_view piece = block.substr(0, take);
      block.remove_prefix(take);
      if (overlong) {
        if (nl) overlong = false;
        continue;
      }
      if (carry.empty() && nl) {
        sniffer.line(piece);
        continue;
      }
      if (carry.size() + piece.size() > kLineMax) {
        carry.clear();
        overlong = !nl;
        continue;
      }
      carry.append(piece);
      if (nl) {
        sniffer.line(carry);
        carry.clear();
      }
    }
  }
  if (!carry.empty()) sniffer.line(carry);
  return {};
}

// Appends the transcripts two levels below `root`.
void list_root(const fs::path& root, Agent agent, std::vector<ListedFile>& out) {
  std::error_code ec;
  fs::directory_iterator top(root, ec);
  if (ec) return;
  for (; top != fs::directory_iterator(); top.increment(ec)) {
    if (ec) return;
    std::error_code sub_ec;
    fs::directory_iterator inner(top->path(), sub_ec);
    if (sub_ec) continue;
    for (; inner != fs::directory_iterator(); inner.increment(sub_ec)) {
      if (sub_ec) break;
      const fs::path& path = inner->path();
      const std::string name = path.filename().string();
      if (!is_valid_utf8(name) || !keeps_file_name(agent, name)) continue;
      std::string text = path.string();
      if (!is_valid_utf8(text)) continue;
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (st.st_mtim.tv_sec < 0) continue;
      out.push_back(ListedFile{std::move(text), static_cast<std::uint64_t>(st.st_size),
                               static_cast<std::int64_t>(st.st_mtim.tv_sec), agent});
    }
  }
}

}  // namespace

bool keeps_file_name(Agent agent, std::string_view name) {
  if (!name.ends_with(".jsonl")) return false;
  return agent != Agent::Claude || !name.starts_with("agent-");
}

std::optional<Agent> agent_of_path(std::string_view path) {
  if (path.find("/.pi/agent/sessions/") != std::string_view::npos) return Agent::Pi;
  if (path.find("/.claude/projects/") != std::string_view::npos) return Agent::Claude;
  return std::nullopt;
}

std::vector<ListedFile> list_local(const fs::path& home) {
  std::vector<ListedFile> files;
  list_root(home / ".pi/agent/sessions", Agent::Pi, files);
  list_root(home / ".claude/projects", Agent::Claude, files);
  return files;
}

std::expected<SniffedFile, Error> sniff_local(const fs::path& path, Agent agent) {
  korvo_client::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(Error(korvo_client::IoError::last_os_error()));
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  Sniffer sniffer(path.string(), agent);
  if (auto read = read_lines(fd.get(), sniffer); !read) return std::unexpected(read.error());
  return std::move(sniffer).finish();
}

}  // namespace korvo_index::scan
