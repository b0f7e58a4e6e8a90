// korvo_client/tolka/mention/prompt.h — what a mentioned agent is shown: a header that tells it
// where it is and why, then the thread's lines since it last looked, one per line.
//   auto text = mention::prompt("bot", "the channel #ops", lines, speaker);
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "korvo_client/tolka/journal.h"

namespace korvo_client::tolka::mention {

// The name a chat line is shown under; the caller's wording.
using SpeakerName = std::function<std::string(const chat::Line&)>;

// "<speaker>: <text>" per line, or "<speaker> (replying to <who>: "<quote>"): <text>" for a
// reply, each ended by a line break, below the header and a blank line.
std::string prompt(std::string_view name, std::string_view place, std::span<const chat::Line> lines,
                   const SpeakerName& speaker);

}  // namespace korvo_client::tolka::mention
