// korvo/gui/tolka_social/latest_line.h — the newest chat line over every thread, for the pages
// that show one: the newest stored line of each person and channel, and each agent
// conversation's newest non-blank answer from its cached transcript.
//   if (auto newest = latest_chat_line(*snapshot, chats, offline.get())) show(*newest);
#pragma once

#include <optional>

#include "korvo/gui/session_view/chat_ports.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {

// None without any line. Of equal times the one found last (people, channels, then agents)
// wins. `offline` may be null: then no agent conversation counts. Reads the stores; no mutex.
std::optional<session_view::ChatSummary> latest_chat_line(
    const SocialSnapshot& snapshot, const session_view::ChatThreads& chats,
    const korvo_client::tolka::offline::Offline* offline);

}  // namespace korvo::gui::tolka_social
