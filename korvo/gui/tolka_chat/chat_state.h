// korvo/gui/tolka_chat/chat_state.h — the chat page's own record in a main window: its three
// inputs, the line list and its rows, the reply thread, the panes and confirmations, and what
// the window's pump last acted on. The chat's snapshot stays the chat's: `thread` and `snapshot`
// only say what the rows were built from, so the next sync after they are cleared rebuilds.
//   ChatState& page = view.pages.get<ChatState>();
//   page.composer.update([](TextInput& t, korvo_ui::Context& cx) { t.set_text("", cx); });
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_list.h"
#include "korvo/gui/tolka_chat/chat_rich_text.h"
#include "korvo/gui/tolka_chat/reply_follow.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings

namespace korvo::gui::style {
struct Theme;
}  // namespace korvo::gui::style

namespace korvo::gui::text_input {
class TextInput;
}  // namespace korvo::gui::text_input

namespace korvo::gui::tolka_chat {

using ChatInput = korvo_ui::Entity<text_input::TextInput>;

struct ChatState {
  ChatState(ChatInput composer, ChatInput reply_input, ChatInput rename_input);

  ChatInput composer;      // "Message…": the open thread's composer
  ChatInput reply_input;   // "Reply…": the reply thread's composer
  ChatInput rename_input;  // "Name": a contact's new name

  // The line list: top aligned, 1200 px of overdraw, following its end. Its scroll handler sets
  // `older_asked` when the first visible row is among the first three: the pump then asks the
  // chat for the page before the first line.
  korvo_ui::ListState list;
  std::shared_ptr<bool> older_asked = std::make_shared<bool>(false);
  korvo_ui::ScrollHandle thread_scroll;  // the reply thread's pane

  // What the rows were built from (sync_list): cleared by select_thread so the next sync
  // rebuilds.
  std::vector<ChatRow> rows;
  std::optional<std::uint64_t> first_row_id;  // id of the line heading the first row
  std::string own_label;                      // before the person's own lines
  std::string peer_label;                     // before the other side's lines
  std::uint8_t activity = 0;                  // the open conversation's status (0: none)
  chat_rows::OpenThread thread;
  std::shared_ptr<const ChatSocial> snapshot;
  CallResults result_of;                                // call id → its result line
  ReplyGroups replies;                                  // head line → lines folded into it
  std::unordered_map<std::size_t, std::size_t> parent;  // folded line → its head line
  std::size_t name_width = 0;                           // name column, in characters

  // The reply thread: the root line whose replies show, and the quote a reply carries.
  std::optional<std::uint64_t> reply_target;
  std::optional<korvo_client::tolka::Quote> reply_quote;
  ReplyFollow reply_follow;  // replies under the target when last looked at

  std::optional<std::string> pending_removal;  // the member or contact armed for removal
  std::optional<std::string> pending_agent;    // the agent whose channel warning is open
  // Parsed Markdown of the texts rows showed; shared with the frame's rows.
  std::shared_ptr<MdBlockCache> md_cache = std::make_shared<MdBlockCache>();
  std::set<std::string, std::less<>> expanded_calls;         // tool-call ids shown open
  std::set<std::string, std::less<>> expanded_instructions;  // agent ids shown in full

  // This window asked the chat to open a thread and has not asked it to close it since.
  bool thread_held = false;
  bool thread_mode = false;       // the reply input is the active composer
  bool sent_from_thread = false;  // the last send by Enter came from the reply input
  bool rename_mode = false;
  bool info_pane_open = false;
  bool work_pane_open = false;
  std::uint64_t sends_seen = 0;  // the snapshot's `sent` the pump last acted on
};

// The record of a new window: the inputs in the interface font of `settings` (multi-line ones
// hand plain Enter to the page, Shift+Enter breaks the line), an empty list at its end.
ChatState new_chat_state(korvo_ui::App& app, const settings::Settings& settings,
                         const style::Theme& theme);

// Empties an input (a new revision, empty histories).
void clear_input(const ChatInput& input);

}  // namespace korvo::gui::tolka_chat
