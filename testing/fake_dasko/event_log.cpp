// testing/fake_dasko/event_log.cpp — the event log file and the texts of its lines; a client
// message's own text is written in client_message_text.cpp.
#include "testing/fake_dasko/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cerrno>
#include <cstring>

#include "korvo_client/codec.h"

namespace korvo_testing::fake_dasko {

std::expected<EventLog, std::string> EventLog::open(const std::filesystem::path& path) {
  korvo_client::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    return std::unexpected(
        fmt::format("cannot open the log {}: {}", path.string(), std::strerror(errno)));
  }
  return EventLog(std::move(fd));
}

void EventLog::line(std::string_view text) const {
  std::string out(text);
  out += '\n';
  // One write of the whole line: with O_APPEND the kernel places it after every earlier line of
  // any writer. A short write to a regular file happens only when the disk is full.
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(fd_.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string hex(std::span<const std::uint8_t> bytes, std::size_t limit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::size_t shown = std::min(bytes.size(), limit);
  std::string out;
  out.reserve(shown * 2 + 3);
  for (std::size_t i = 0; i < shown; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xf];
  }
  if (shown < bytes.size()) out += "...";
  return out;
}

std::string start_line(std::span<const std::string> args, std::optional<std::string_view> home,
                       std::optional<std::string_view> session,
                       std::optional<std::string_view> colorterm) {
  auto value = [](std::optional<std::string_view> v) {
    return v ? std::string(*v) : std::string("<unset>");
  };
  return fmt::format("start argv={} DASKO_HOME={} DASKO_SESSION={} COLORTERM={}",
                     fmt::join(args, " "), value(home), value(session), value(colorterm));
}

std::string recv_line(std::uint64_t connection, std::span<const std::uint8_t> payload) {
  auto msg = korvo_client::codec::decode_client(payload);
  return fmt::format("recv {} {} {}", connection, hex(payload),
                     msg ? describe(*msg) : "undecodable: " + msg.error().message());
}

}  // namespace korvo_testing::fake_dasko
