// korvo/gui/tolka_social/internal/open_conversation.h — what the open conversation's files share
// (conversation.cpp, conversation_pages.cpp): the followed entry that can be reached, and the
// notice of a worker the system would not start.
#pragma once

#include <string_view>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social::internal {

// The followed entry of `agent` when it has a target, else null. The caller holds the mutex.
const Watched* entry_with_target(SocialState& locked, std::string_view agent);

// A worker the system would not start shows as the notice (a send also ends, a page stops
// loading); the chat goes on rather than the program stopping, as with the chat's other workers.
enum class RefusedWorker { Watch, Page, Abort, Send };
void note_refused_worker(SocialState& state, RefusedWorker worker);

}  // namespace korvo::gui::tolka_social::internal
