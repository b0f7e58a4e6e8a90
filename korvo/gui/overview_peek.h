// korvo/gui/overview_peek.h — the two sources of an agent's peek text, the few lines that tell
// what the agent last said: its last reply from its transcript, found through the transcript
// index, and else the tail of its pane's text. Both report failure only as an empty result; the
// peek worker then falls back or shows nothing.
//   auto reply = last_agent_reply(config_dir / "index.db", hint);
//   std::string peek = reply ? reply->text : overview_peek::tail_lines(pane_text);
// last_agent_reply opens a database and reads a file: worker threads only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_index/last_reply.h"

namespace korvo::gui {

// What the peek worker knows of the agent's transcript.
struct TranscriptHint {
  std::string machine;  // "local" for this computer
  std::string agent;    // the agent's kind
  std::string cwd;
  std::optional<std::string> session_id;
};

// The last reply of the agent's indexed session, with its time (0 when the line has none): the
// titled session of that machine and kind whose id is the hint's (when given), else the newest
// one in the hint's folder. Only Claude and Pi agents have transcripts; any other kind, an index
// that cannot be opened, no session, or no reply gives nullopt.
std::optional<korvo_index::scan::LastReply> last_agent_reply(const std::filesystem::path& index_path,
                                            const TranscriptHint& hint);

namespace overview_peek {

// How many lines of pane text a peek shows.
inline constexpr std::size_t kPeekLines = 12;

// The last twelve lines of `text` once the empty lines at both ends are dropped (a line of
// spaces is not empty), joined by "\n". Lines end at "\n", with a "\r" before it dropped; a final
// "\n" adds no line.
std::string tail_lines(std::string_view text);

}  // namespace overview_peek
}  // namespace korvo::gui
