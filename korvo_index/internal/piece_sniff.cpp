// korvo_index/internal/piece_sniff.cpp — reading a piece's lines and sniffing each one. This is
// the hot path of a first index of a long history: every byte passes one scan in the read buffer
// that finds the line's end and answers its probes, and only the lines a probe marks are looked
// at further: their UTF-8 checked in place, their usage read without building a value, and only
// head and title lines copied out.
#include "korvo_index/internal/piece_sniff.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "korvo_client/io_error.h"
#include "korvo_client/unicode.h"
#include "korvo_index/internal/line_probes.h"
#include "korvo_protocol/utf8.h"

namespace korvo_index::internal {
namespace {

namespace unicode = korvo_client::unicode;

// Reads this large keep the system calls out of the profile, and the bytes a read brings stay in
// a core's level-2 cache while its lines are probed.
constexpr std::size_t kReadBytes = 256u << 10;
// Past its range a piece only finishes its last line, which is short as a rule: smaller reads
// keep it from reading far into the next piece.
constexpr std::size_t kTailReadBytes = 64u << 10;

std::string_view trim_end(std::string_view text) {
  // Most lines end in "}": an ASCII byte that is no white space needs no look at the Unicode
  // properties.
  if (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80 && last != ' ' && (last < '\t' || last > '\r')) return text;
  }
  while (!text.empty()) {
    const auto c = unicode::decode_before(text, text.size());
    if (!unicode::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

class LineSniffer {
 public:
  explicit LineSniffer(Agent agent) : agent_(agent) {}

  // One line as read, with its "\n" when it had one, and what scan_line found in it.
  void line(std::string_view raw, const LineScan& scan) {
    std::string_view body = raw;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    const LineProbes& found = scan.probes;
    // Lines past the head limit are never kept, neither as head nor as title lines.
    const bool short_line = raw.size() <= scan::kHeadLineMax;
    const bool head = short_line && found.head && piece_.head.size() < scan::kHeadLines;
    const bool title = short_line && (found.ai_title || found.custom_title || found.session_info);
    if (!found.usage && !head && !title) return;

    std::string decoded;  // only for lines that are not valid UTF-8
    if (!scan.ascii && !korvo_protocol::is_valid_utf8(body)) {
      decoded = unicode::from_utf8_lossy(body);
    }
    const std::string_view text = trim_end(decoded.empty() ? body : std::string_view(decoded));
    if (found.usage) {
      if (auto turn = scan::turn_usage(agent_, text)) piece_.turns.push_back(std::move(*turn));
    }
    if (head) piece_.head.emplace_back(text);
    if (!title) return;
    if (found.ai_title) {
      piece_.ai_title = std::string(text);
    } else if (found.custom_title) {
      piece_.custom_title = std::string(text);
    } else {
      piece_.session_info = std::string(text);
    }
  }

  // A line put together from several reads.
  void line(std::string_view raw) {
    line(raw, scan_line(raw.ends_with('\n') ? raw.substr(0, raw.size() - 1) : raw));
  }

  PieceSniff finish() && { return std::move(piece_); }

 private:
  Agent agent_;
  PieceSniff piece_;
};

// Up to `want` bytes at `offset`; 0 at the end of the file.
std::expected<std::size_t, Error> read_at(int fd, char* into, std::size_t want,
                                          std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, into, want, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(Error(korvo_client::IoError::last_os_error()));
  }
}

}  // namespace

ReadBuffer::ReadBuffer() : bytes_(std::make_unique_for_overwrite<char[]>(kReadBytes)) {}

std::size_t ReadBuffer::size() { return kReadBytes; }

std::expected<PieceSniff, Error> sniff_piece(int fd, const PieceRange& range, Agent agent,
                                             ReadBuffer& buffer) {
  LineSniffer sniffer(agent);
  std::string carry;      // the start of a line that continues in the next read
  bool overlong = false;  // the current line passed kLineMax: drop it up to its end
  // After the start of the file, the piece's first line starts after the first line end at or
  // after begin − 1; the line that runs into the range belongs to the piece before.
  bool seeking = range.begin > 0;
  std::uint64_t offset = seeking ? range.begin - 1 : 0;
  for (;;) {
    // The next line would start past the range: the piece is done.
    const bool between_lines = !seeking && carry.empty() && !overlong;
    if (between_lines && range.end && offset >= *range.end) break;
    std::size_t want = kReadBytes;
    if (range.end) {
      want = offset < *range.end
                 ? static_cast<std::size_t>(std::min<std::uint64_t>(want, *range.end - offset))
                 : kTailReadBytes;
    }
    auto n = read_at(fd, buffer.data(), want, offset);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    const std::uint64_t block_at = offset;
    offset += *n;
    std::string_view block(buffer.data(), *n);
    if (seeking) {
      const void* nl = ::memchr(block.data(), '\n', block.size());
      if (!nl) {
        if (range.end && offset >= *range.end) return std::move(sniffer).finish();
        continue;
      }
      const auto skip = static_cast<std::size_t>(static_cast<const char*>(nl) - block.data()) + 1;
      if (range.end && block_at + skip >= *range.end) return std::move(sniffer).finish();
      block.remove_prefix(skip);
      seeking = false;
    }
    while (!block.empty()) {
      if (carry.empty() && !overlong) {
        // A line starts here: unless it starts past the range, one pass finds its end and
        // probes it, and only a line that runs on into the next read is copied.
        if (range.end &&
            block_at + static_cast<std::uint64_t>(block.data() - buffer.data()) >= *range.end) {
          return std::move(sniffer).finish();
        }
        const LineScan scan = scan_line(block);
        if (scan.ended) {
          sniffer.line(block.substr(0, scan.length), scan);
          block.remove_prefix(scan.length);
        } else {
          carry.assign(block);
          block = {};
        }
        continue;
      }
      const void* nl = ::memchr(block.data(), '\n', block.size());
      const std::size_t take =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block.data()) + 1
             : block.size();
      const std::string_view part = block.substr(0, take);
      block.remove_prefix(take);
      if (overlong) {
        if (nl) overlong = false;
        continue;
      }
      if (carry.size() + part.size() > scan::kLineMax) {
        carry.clear();
        overlong = !nl;
        continue;
      }
      carry.append(part);
      if (nl) {
        sniffer.line(carry);
        carry.clear();
      }
    }
  }
  if (!carry.empty()) sniffer.line(carry);
  return std::move(sniffer).finish();
}

scan::SniffedFile join_pieces(std::string path, std::vector<PieceSniff> pieces) {
  scan::SniffedFile file;
  file.path = std::move(path);
  std::optional<std::string> ai_title, custom_title, session_info;
  std::vector<scan::TurnUsage> turns;
  for (PieceSniff& piece : pieces) {
    for (std::string& line : piece.head) {
      if (file.head.size() == scan::kHeadLines) break;
      file.head.push_back(std::move(line));
    }
    if (piece.ai_title) ai_title = std::move(piece.ai_title);
    if (piece.custom_title) custom_title = std::move(piece.custom_title);
    if (piece.session_info) session_info = std::move(piece.session_info);
    if (turns.empty()) {
      turns = std::move(piece.turns);
    } else {
      turns.insert(turns.end(), std::make_move_iterator(piece.turns.begin()),
                   std::make_move_iterator(piece.turns.end()));
    }
  }
  for (auto* slot : {&ai_title, &custom_title, &session_info}) {
    if (*slot) file.titles.push_back(std::move(**slot));
  }
  file.usage = scan::dedup_turns(std::move(turns));
  return file;
}

}  // namespace korvo_index::internal
