/*
 * Makes the chat page part of the main window and routes every way of opening a thread through
 * select_thread. That function closes the transient pages, marks the thread as held, resets
 * ChatState when needed and asks the person side of the chat to open the thread. The page's
 * content does not change directly: it follows once a snapshot with the new open thread arrives.
 * `thread_held` records that this window asked for the thread, and reset_window uses it to decide
 * whether to close it.
 */
#include "korvo/gui/tolka_chat/chat_window.h"

#include <string>
#include <utility>

#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_keys.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_page.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::tolka_chat {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<ChatWindow>().open ? "korvo-page-tolka" : "";
}

// The resets of a newly selected thread, in order; the rows rebuild from the next snapshot.
void reset_for_thread(ChatState& page) {
  clear_input(page.composer);
  page.expanded_calls.clear();
  page.reply_quote.reset();
  page.info_pane_open = page.work_pane_open = false;
  page.expanded_instructions.clear();
  page.pending_removal.reset();
  page.pending_agent.reset();
  page.rename_mode = false;
  page.reply_target.reset();
  page.thread_mode = false;
  clear_input(page.reply_input);
  // Dropping the snapshot stops sync_list from returning early on an equal pointer, and the
  // NoThread below makes its thread comparison fail for any open thread, so the list is rebuilt at
  // its end.
  page.snapshot.reset();
  page.thread = chat_rows::NoThread{};
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<ChatState>(new_chat_state(in.app, in.settings, in.theme));
  pages.make<ChatWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id,
          .render = &render_chat_page,
          .frame = PageFrame::Plain,
          .keys = &on_chat_key};
}

void reset_window(KorvoView& v) {
  v.pages.get<ChatWindow>().open = false;
  ChatState& page = v.pages.get<ChatState>();
  // The flag is cleared as it is read, so a second reset sends no second close, and a thread this
  // window does not hold is left open.
  if (std::exchange(page.thread_held, false)) hand_thread_to_chat(v, chat_rows::NoThread{});
}

void hand_thread_to_chat(KorvoView& v, chat_rows::OpenThread thread) {
  // Without a person side the request is dropped, not queued.
  if (auto person = v.shell.ports().chat->person()) {
    tolka_social::open_thread(person->state, std::move(thread));
  }
}

void select_thread(KorvoView& v, const chat_rows::OpenThread& thread, korvo_ui::Context& cx) {
  ChatState& page = v.pages.get<ChatState>();
  // Both values are taken before close_transient_ui, which reaches reset_window and clears
  // thread_held.
  const bool same = v.chat_social && v.chat_social->open == thread;
  const bool was_held = page.thread_held;
  close_transient_ui(v);
  // Set after closing for the same reason: reset_window has just cleared this flag and the page's
  // `open`.
  page.thread_held = true;
  v.pages.get<ChatWindow>().open = true;
  if (same && was_held) {
    // close_transient_ui asked the chat to close it; the pump lets go of it once it has.
    cx.notify();
    return;
  }
  // The page is emptied before the chat is asked, so drafts and pending confirmations of the old
  // thread cannot carry over to the new one.
  reset_for_thread(page);
  hand_thread_to_chat(v, thread);
  cx.notify();
}

void open_chat_by_key(KorvoView& v, std::string_view key, korvo_ui::Context& cx) {
  select_thread(v, thread_of_key(key), cx);
}

void open_chat_from_notification(KorvoView& v, korvo_ui::Context& cx, std::string_view key) {
  // For the key "#ops" this withdraws "tolka-#ops" and then opens the channel "ops".
  v.shell.ports().notifications->withdraw("tolka-" + std::string(key));
  open_chat_by_key(v, key, cx);
}

chat_rows::OpenThread open_thread_of(const ChatThread& thread) {
  switch (thread.kind) {
    case ChatThread::Kind::Agent:
      return chat_rows::AgentThread{thread.name, thread.agent};
    case ChatThread::Kind::Channel:
      return chat_rows::ChannelThread{thread.name};
    case ChatThread::Kind::Contact:
      // Contact leaves the switch for the final return, which also gives the function a result for
      // a value outside the enum. `agent` is used for the Agent kind only.
      break;
  }
  return chat_rows::PersonThread{thread.name};
}

void open_chat_thread(KorvoView& v, korvo_ui::Context& cx, const ChatThread& thread) {
  select_thread(v, open_thread_of(thread), cx);
}

bool chat_thread_shown(const KorvoView& v, const ChatThread& thread) {
  // Stays false after select_thread until a snapshot names the thread as open, because the page
  // flag alone does not tell which thread is shown.
  return v.pages.get<ChatWindow>().open && v.chat_social &&
         v.chat_social->open == open_thread_of(thread);
}

}  // namespace korvo::gui::tolka_chat
