// korvo/gui/tolka_social/sidebar_lists.h — the short lists that the window's TOLKA section and
// the overview read (requests, daemons, channels, people and the section's flag), derived from
// the chat's own rows. Every publish derives them on its copy before it compares, so they never
// fall out of step with the rows and an unchanged state keeps its pointer.
//   derive_sidebar_lists(copy);  // in publish_locked, after the change
#pragma once

#include "korvo/gui/chat_social.h"

namespace korvo::gui::tolka_social {

// Rebuilds `requests`, `daemons`, `channels`, `people` and `ready` of `social` from its
// `request_rows`, `agents`, `channel_rows`, `contacts` and `online`. Pure.
//  - a daemon per agent row: its display name, reachable while online, its note as status, and
//    its sub-agents (id and name);
//  - a person per contact: its name, or the first 8 characters of its ID when it has none;
//    online when the last check found that it takes this device's calls;
//  - no second lines: nothing fills them yet.
void derive_sidebar_lists(ChatSocial& social);

}  // namespace korvo::gui::tolka_social
