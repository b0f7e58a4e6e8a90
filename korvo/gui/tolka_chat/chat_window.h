// korvo/gui/tolka_chat/chat_window.h — the chat page as a part of the main window: its records,
// its page in the main area, what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h), and opening a conversation from its notification.
#pragma once

#include <string_view>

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
void reset_window(KorvoView& view);

// A clicked chat notification: withdraws "tolka-{name}" and opens its thread, a channel for a
// name beginning with "#", else a contact.
void open_chat_from_notification(KorvoView& view, korvo_ui::Context& cx, std::string_view name);

// Opens `thread` on the chat page, leaving every other page; whether the page shows it.
void open_chat_thread(KorvoView& view, korvo_ui::Context& cx, const ChatThread& thread);
bool chat_thread_shown(const KorvoView& view, const ChatThread& thread);

}  // namespace korvo::gui::tolka_chat
