// korvo_index/last_reply.h — the last assistant reply of a local transcript, which the window
// shows beside an agent session. Only the file's tail is read.
//   auto reply = scan::last_reply_local(path, Agent::Pi);  // {"Done.", 1718000000}
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_index/error.h"
#include "korvo_index/model.h"

namespace korvo_index::scan {

// At most this many bytes are read from the end of a transcript in search of the reply.
inline constexpr std::uint64_t kReplyTailBytes = 2097152;

struct LastReply {
  std::string text;
  std::int64_t at = 0;  // seconds since the Unix epoch; 0 when the line has no readable time

  friend bool operator==(const LastReply&, const LastReply&) = default;
};

// The text items of one assistant line, trimmed and joined with "\n\n", and its time; none when
// the line is not such a record or has no non-blank text.
std::optional<LastReply> reply_of_line(Agent agent, std::string_view line);

// The last line of the file's final kReplyTailBytes that yields a reply. Error::Io when the file
// cannot be opened, measured, positioned or read.
std::expected<std::optional<LastReply>, Error> last_reply_local(const std::filesystem::path& path,
                                                                Agent agent);

}  // namespace korvo_index::scan
