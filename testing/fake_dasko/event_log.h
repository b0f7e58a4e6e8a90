// testing/fake_dasko/event_log.h — the fake daemon's record of what happened, one line per event,
// appended to a file that tests read while the daemon runs. Each line goes out in one write, so
// lines from several threads and processes never interleave and a reader never waits for a flush.
//   log.line(recv_line(3, payload));  // "recv 3 00149f2b Hello version=20 columns=159 rows=43"
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo_client/client_message.h"
#include "korvo_client/unique_fd.h"

namespace korvo_testing::fake_dasko {

class EventLog {
 public:
  // Opens `path` for appending, creating it (mode 0600) when missing; the reason names the path.
  static std::expected<EventLog, std::string> open(const std::filesystem::path& path);

  // Appends `text` and a newline. A failed write is dropped: the log serves tests, and losing a
  // line must not take the daemon down. Any thread.
  void line(std::string_view text) const;

 private:
  explicit EventLog(korvo_client::UniqueFd fd) : fd_(std::move(fd)) {}
  korvo_client::UniqueFd fd_;
};

// A payload's hex is cut after this many bytes (with "..." after it): a pasted megabyte would
// otherwise make a line nobody reads.
inline constexpr std::size_t kLoggedPayloadBytes = 4096;
// Texts inside a decoded message are cut after this many bytes.
inline constexpr std::size_t kLoggedTextBytes = 1024;

// Lower-case hex without spaces, at most `limit` bytes of it, "..." when cut.
std::string hex(std::span<const std::uint8_t> bytes, std::size_t limit = kLoggedPayloadBytes);

// A client message as the variant's name and its fields, compact: "Hello version=20 columns=159
// rows=43", `Key code=Char("a") modifiers=0 kind=Press state=0`, `Paste text="hi"`. Texts are
// JSON-quoted so that a line stays one line whatever was typed.
std::string describe(const korvo_client::ClientMessage& msg);

// "start argv=<args joined by spaces> DASKO_HOME=<value> DASKO_SESSION=<value> COLORTERM=<value>",
// each value "<unset>" when the variable is absent. `args` leaves out the program name.
std::string start_line(std::span<const std::string> args, std::optional<std::string_view> home,
                       std::optional<std::string_view> session,
                       std::optional<std::string_view> colorterm);

// "recv <connection> <hex> <describe>", or "<hex> undecodable: <reason>" when the payload is not a
// client message.
std::string recv_line(std::uint64_t connection, std::span<const std::uint8_t> payload);

}  // namespace korvo_testing::fake_dasko
