// korvo/gui/tolka_chat/chat_window.h — the chat page as a part of the main window: its records,
// its page in the main area, the chat step of closing the transient pages
// (korvo/gui/window/view/window_parts.h), and the openers: a thread by its key text, from its
// notification, from a row of another page. Opening a thread goes through `select_thread`,
// which resets the page for it and asks the chat (the Chat port's person side) to open it.
//   tolka_chat::select_thread(view, chat_rows::PersonThread{id}, cx);
#pragma once

#include <string_view>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
// Leaves the page; a thread this window holds is closed in the chat.
void reset_window(KorvoView& view);

// Opens `thread` on the chat page and shows the page. Another thread than the snapshot's open
// one (or the same one, not held): both inputs, the reply thread, the quote, the confirmations,
// the expanded sets and the panes are reset and the chat opens it. The same thread while held:
// nothing on the page changes and the chat is asked to close it.
void select_thread(KorvoView& view, const chat_rows::OpenThread& thread, korvo_ui::Context& cx);

// "#" and a channel's id (an empty id for "#" alone), else a person's device ID.
void open_chat_by_key(KorvoView& view, std::string_view key, korvo_ui::Context& cx);

// A clicked chat notification: withdraws "tolka-{key}" and opens the key's thread.
void open_chat_from_notification(KorvoView& view, korvo_ui::Context& cx, std::string_view key);

// Another page's row: an agent's conversation (`name` the daemon's id, `agent` the agent's), a
// channel or a person. Whether the page shows it: the snapshot's open thread.
void open_chat_thread(KorvoView& view, korvo_ui::Context& cx, const ChatThread& thread);
bool chat_thread_shown(const KorvoView& view, const ChatThread& thread);
chat_rows::OpenThread open_thread_of(const ChatThread& thread);

// Asks the chat to open `thread` (NoThread closes); nothing while its stores are not open.
void hand_thread_to_chat(KorvoView& view, chat_rows::OpenThread thread);

}  // namespace korvo::gui::tolka_chat
