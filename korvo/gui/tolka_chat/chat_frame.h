// korvo/gui/tolka_chat/chat_frame.h — the chat page around its line list: the thread header
// (avatar, title, Stop and presence, the open-work and info chips), the choice of the side pane,
// and the main column (older lines loading, the list or why it is empty, the away notice, the
// outbox, the working row, the notice row, the composer). Built from the page's record and one
// snapshot; clicks go to PageActions. Side panes are drawn into the slot by their own renders.
//   page.child(render_chat_frame(in, std::move(composer), std::move(side)));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_labels.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

// What the page derives once per render.
struct PageValues {
  ThreadLabel label;
  std::vector<std::string> answering;  // agents answering in the open person or channel thread
  const chat_rows::AgentRow* agent = nullptr;  // the open conversation's agent row
  bool away = false;                           // that agent exists and cannot be reached
  bool working = false;     // not away, and the conversation works or agents are answering
  bool work_known = false;  // the agent's open work is known
};
PageValues page_values(const ChatSocial& snapshot);

enum class SidePane { None, Work, Contact, Channel, About, Reply };
// The reply thread's pane while its target is among the lines, else the first of: the work
// pane (work flag, open work known), the contact pane (info flag, the contact exists), the
// channel pane (info flag, the channel exists), the about pane (info flag, an about record).
SidePane side_pane(const ChatState& state, const ChatSocial& snapshot);

// The open-work chip's tooltip: "Hide open work" while open, else work_summary's text.
std::string work_tooltip(const chat_rows::AgentRow& agent, bool open);
// Items waiting on someone ("waiting" or "blocked").
std::size_t waiting_count(const chat_rows::AgentRow& agent);

struct PageActions {
  std::function<void()> stop;
  std::function<void()> toggle_work;
  std::function<void()> toggle_about;
  std::function<void()> composer_press;
  std::function<void(const std::string& request)> discard;
};

struct FrameInputs {
  const ChatState* state = nullptr;
  std::shared_ptr<const ChatSocial> snapshot;
  ChatListInputs list;  // look, interface font size, the rows' actions
  PageActions actions;
  std::int64_t utc_offset = 0;  // seconds east of UTC, for the outbox's clock times
};

// The side pane's width, with a border on its leading edge.
inline constexpr float kSidePaneWidth = 340;

// The whole page: the header over the main column and, when `side` is given, the side pane.
korvo_ui::Element render_chat_frame(const FrameInputs& in, korvo_ui::Element composer,
                                    std::optional<korvo_ui::Element> side);

}  // namespace korvo::gui::tolka_chat
