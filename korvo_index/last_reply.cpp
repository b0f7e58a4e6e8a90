// korvo_index/last_reply.cpp — the newest assistant text of a local transcript, from its tail.
#include "korvo_index/last_reply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "korvo_client/io_error.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"
#include "korvo_index/internal/json_line.h"
#include "korvo_index/timestamp.h"

namespace korvo_index::scan {
namespace {

using internal::Json;
using internal::member;
using internal::text_member;
using korvo_client::IoError;

// Call this straight after the failing system call, before anything else can change errno.
Error last_os_error() { return Error(IoError::last_os_error()); }

}  // namespace

std::optional<LastReply> reply_of_line(Agent agent, std::string_view line) {
  auto v = internal::parse_object(line);
  if (!v) return std::nullopt;
  // Only Claude lines are filtered by their top-level type and sidechain mark; for the other agent
  // the message's role alone decides.
  if (agent == Agent::Claude) {
    const std::string* type = text_member(*v, "type");
    if (type == nullptr || *type != "assistant" || internal::is_true(*v, "isSidechain")) {
      return std::nullopt;
    }
  }
  const Json* message = member(*v, "message");
  if (message == nullptr) return std::nullopt;
  const std::string* role = text_member(*message, "role");
  const Json* content = member(*message, "content");
  // Content given as a plain string is not an array, so such a line yields no reply.
  if (role == nullptr || *role != "assistant" || content == nullptr || !content->is_array()) {
    return std::nullopt;
  }
  std::string text;
  bool any = false;
  for (const auto& item : *content) {
    const std::string* type = text_member(item, "type");
    const std::string* item_text = text_member(item, "text");
    if (type == nullptr || *type != "text" || item_text == nullptr) continue;
    std::string_view trimmed = korvo_client::unicode::trim_white_space(*item_text);
    if (trimmed.empty()) continue;
    // The separator depends on what was kept, not on the item's position: " one ", "  " and "
    // two\n" give "one\n\ntwo", with no gap for the blank item.
    if (any) text += "\n\n";
    text += trimmed;
    any = true;
  }
  if (!any) return std::nullopt;
  std::int64_t at = 0;
  if (const std::string* ts = text_member(*v, "timestamp")) at = parse_timestamp(*ts).value_or(0);
  return LastReply{std::move(text), at};
}

std::expected<std::optional<LastReply>, Error> last_reply_local(const std::filesystem::path& path,
                                                                Agent agent) {
  // A NUL would cut the name short and open some other file.
  if (path.native().find('\0') != std::string::npos) {
    return std::unexpected(Error(IoError::from_errno(EINVAL)));
  }
  korvo_client::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(last_os_error());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(last_os_error());
  // A negative size would turn into a huge unsigned number, so it counts as empty.
  auto size = static_cast<std::uint64_t>(st.st_size < 0 ? 0 : st.st_size);
  // A file of 5242880 bytes is read from offset 3145728; one of exactly 2097152 bytes from 0, so
  // its first line still counts.
  std::uint64_t start = size > kReplyTailBytes ? size - kReplyTailBytes : 0;
  if (::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET) < 0) {
    return std::unexpected(last_os_error());
  }
  // Read to the end but never past the tail's size: a file that grows meanwhile cannot make
  // this read more than it planned.
  std::string bytes(size - start, '\0');
  std::size_t got = 0;
  // One read may return less than asked, so reading goes on until the buffer is full or the file
  // ends early.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_os_error());
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // If the file shrank after fstat, this drops the zero bytes that were never filled.
  bytes.resize(got);
  // The tail may start inside a character; the damage stays within the first line, which is
  // skipped below. Decoding can change the length, so later offsets refer to this text, not the
  // file.
  std::string text = korvo_client::unicode::from_utf8_lossy(bytes);

  std::string_view rest = text;
  std::size_t first_line_end = 0;
  if (start > 0) {
    // The first line of a tail is cut; it is never parsed.
    auto nl = rest.find('\n');
    // A tail without a newline is one cut line, so the loop below never runs.
    first_line_end = nl == std::string_view::npos ? rest.size() : nl + 1;
  }
  // Lines are tried from last to first, so older ones are not parsed once a reply is found. For
  // "{}\n" the first try is the empty text after the newline, the second "{}".
  std::size_t end = rest.size();
  while (end > first_line_end) {
    std::size_t nl = rest.rfind('\n', end - 1);
    std::size_t begin =
        (nl == std::string_view::npos || nl < first_line_end) ? first_line_end : nl + 1;
    std::string_view line = rest.substr(begin, end - begin);
    if (auto reply = reply_of_line(agent, line)) return std::optional<LastReply>(std::move(*reply));
    // When nothing was cut, begin is 0 here and begin - 1 would wrap around.
    if (begin == first_line_end) break;
    end = begin - 1;  // drop the "\n" that ended the line before
  }
  // Finding no reply is a success with an empty value, not an error.
  return std::optional<LastReply>();
}

}  // namespace korvo_index::scan
