/*
 * Routes Enter and Escape by the page's mode and settles the page afterwards in a pump step. A
 * send crosses two calls: send() records in sent_from_thread which input it read, and
 * chat_page_step() clears that input once the snapshot's sent count differs from sends_seen.
 * ChatState carries everything between the two, so the flag has to be right before the message is
 * handed on.
 */
#include "korvo/gui/tolka_chat/chat_keys.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_sync.h"
#include "korvo/gui/tolka_chat/chat_window.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/unicode.h"
#include "korvo_ui/events.h"

namespace korvo::gui::tolka_chat {
namespace {

// Returns a string of the caller's own. Callers keep it in a named local, because the trimmed text
// they go on with is a string_view.
std::string text_of(const ChatInput& input) { return input->shared_text->text(); }

void rename_key(KorvoView& v, ChatState& page, std::string_view key, korvo_ui::Context& cx) {
  if (key == "escape") {
    page.rename_mode = false;
    cx.notify();
    return;
  }
  // Enter without a snapshot, an open person or a listed contact returns with rename_mode still
  // set, so the typed name stays in place and Escape can still leave.
  if (key != "enter" || !v.chat_social) return;
  const auto* person = std::get_if<chat_rows::PersonThread>(&v.chat_social->open);
  if (person == nullptr || std::ranges::none_of(v.chat_social->contacts, [&](const auto& row) {
        return row.contact.id == person->id;
      })) {
    return;
  }
  save_rename(v, page, person->id);
  cx.notify();
}

void escape(KorvoView& v, ChatState& page, korvo_ui::Context& cx) {
  // One press undoes one layer: with a reply target and a held thread, the first Escape closes the
  // reply together with its quote, and the second lets go of the thread.
  if (page.reply_target) {
    page.reply_target.reset();
    page.thread_mode = false;
    page.reply_quote.reset();
  } else if (page.reply_quote) {
    page.reply_quote.reset();
  } else if (page.thread_held) {
    page.thread_held = false;
    hand_thread_to_chat(v, chat_rows::NoThread{});
  }
  cx.notify();
}

void send(KorvoView& v, ChatState& page, korvo_ui::Context& cx) {
  // Both conditions count: a reply target with thread_mode off still sends from the composer, and
  // then without the quote.
  const bool from_thread = page.reply_target && page.thread_mode;
  const std::string typed = text_of(from_thread ? page.reply_input : page.composer);
  const std::string_view text = korvo_client::unicode::trim_white_space(typed);
  if (text.empty()) return;
  // Has to come before sent_from_thread is written; otherwise Enter in the other input during a
  // running send would make the pump clear the wrong one.
  if (v.chat_social && v.chat_social->sending) return;
  page.sent_from_thread = from_thread;
  // A quote set while the message input is the composer stays behind.
  std::optional<Quote> quote = from_thread ? page.reply_quote : std::nullopt;
  // Without a person nothing is handed over and the typed text stays, since no input is cleared
  // here.
  if (auto person = v.shell.ports().chat->person()) {
    tolka_social::send_to_agent(person, std::string(text), std::move(quote));
  }
  cx.notify();
}

}  // namespace

void save_rename(KorvoView& v, ChatState& page, const std::string& contact) {
  if (!page.rename_mode) return;
  const std::string typed = text_of(page.rename_input);
  // Ends the mode before the blank check, so a name of spaces closes the rename input without
  // renaming.
  page.rename_mode = false;
  const std::string_view name = korvo_client::unicode::trim_white_space(typed);
  if (name.empty()) return;
  if (auto person = v.shell.ports().chat->person()) {
    session_view::rename_contact(*person, contact, name);
  }
}

void on_input_event(KorvoView& v, std::string_view key, korvo_ui::Context& cx) {
  ChatState& page = v.pages.get<ChatState>();
  // Tested first, so Escape while renaming never reaches escape() and leaves the reply and the
  // held thread alone.
  if (page.rename_mode) {
    rename_key(v, page, key, cx);
  } else if (key == "escape") {
    escape(v, page, cx);
  } else if (key == "enter") {
    send(v, page, cx);
  }
}

void on_chat_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  // Shift+Enter is a line break of the input that has the focus, never a send.
  if (e.keystroke.modifiers.shift) return;
  on_input_event(v, e.keystroke.key, cx);
}

bool chat_page_step(KorvoView& v, korvo_ui::Context&) {
  if (!v.chat_social) return false;
  const ChatSocial& s = *v.chat_social;
  ChatState& page = v.pages.get<ChatState>();
  bool changed = false;
  if (page.thread_held && open_thread_gone(s)) {
    page.thread_held = false;
    hand_thread_to_chat(v, chat_rows::NoThread{});
    changed = true;
  }
  // Compares for difference, not for one more: going from 3 to 5 between two steps is settled in
  // one pass.
  if (s.sent != page.sends_seen) {
    page.sends_seen = s.sent;
    page.reply_quote = page.reply_target ? quote_line(s.lines, *page.reply_target, page.own_label,
                                                      page.peer_label, is_agent_thread(s.open))
                                         : std::nullopt;
    clear_input(page.sent_from_thread ? page.reply_input : page.composer);
    changed = true;
  }
  if (v.pages.get<ChatWindow>().open && follow_snapshot(page, v.chat_social)) changed = true;
  // Reads and resets the request in one go, so one ask leads to at most one load; without a person
  // it is dropped.
  if (std::exchange(*page.older_asked, false)) {
    if (auto person = v.shell.ports().chat->person()) tolka_social::load_older(person->state);
  }
  return changed;
}

}  // namespace korvo::gui::tolka_chat
