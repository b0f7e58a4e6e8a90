/*
 * Connects the channel pane and the reply pane to the main window. The render functions read the
 * view's current snapshot and ChatState and hand the panes callbacks built on the view's `self`.
 * Each callback fetches ChatState again from the view it is given when the click arrives, so no
 * reference from render time is kept. Channel operations go to the person side of the chat port,
 * and each handler ends by notifying so that the window redraws.
 */
#include "korvo/gui/tolka_chat/chat_thread_panes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/tolka_chat/chat_channel_pane.h"
#include "korvo/gui/tolka_chat/chat_reply_pane.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tolka_chat {
namespace {

// Null when there is no chat port or the port has no person side; callers test the result and skip
// the operation.
std::shared_ptr<session_view::PersonChat> person_chat(KorvoView& v) {
  return v.shell.ports().chat ? v.shell.ports().chat->person() : nullptr;
}

// The open channel as the view's snapshot has it now; clicks act on what is there when they come.
const chat_rows::ChannelRow* channel_now(const KorvoView& v, const std::string& id) {
  if (!v.chat_social) return nullptr;
  const auto& rows = v.chat_social->channel_rows;
  const auto it = std::ranges::find_if(rows, [&](const auto& r) { return r.channel.id == id; });
  // The pointer leads into the view's snapshot, so use it within the same call and don't store it.
  return it == rows.end() ? nullptr : &*it;
}

using Named = void (*)(KorvoView&, korvo_ui::Context&, const std::string& channel,
                       const std::string& id);

// A click with an id of the pane's rows, bound to the channel the pane showed.
std::function<void(const std::string&)> named(const KorvoView& v, std::string channel, Named f) {
  // The channel id is moved into the callback, so a late click acts on the channel that was drawn,
  // even if another one is open by then. `f` is a plain function pointer, so the handlers passed
  // in cannot capture anything.
  return view_listener(v.self, [channel = std::move(channel), f](
                                   KorvoView& view, korvo_ui::Context& cx, const std::string& id) {
    f(view, cx, channel, id);
  });
}

ChannelPaneActions channel_actions(const KorvoView& v, const std::string& channel) {
  ChannelPaneActions a;
  a.close = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    close_channel_pane(view.pages.get<ChatState>());
    cx.notify();
  });
  a.remove = named(
      v, channel,
      [](KorvoView& view, korvo_ui::Context& cx, const std::string& ch, const std::string& member) {
        // Every press goes to press_member_remove first, and the member is removed only when it
        // returns true. The redraw happens either way, because the press itself can change what
        // the pane shows.
        if (press_member_remove(view.pages.get<ChatState>(), member))
          if (auto person = person_chat(view))
            session_view::remove_from_channel(person, ch, member);
        cx.notify();
      });
  a.agent = named(
      v, channel,
      [](KorvoView& view, korvo_ui::Context& cx, const std::string& ch, const std::string& agent) {
        // Looked up at click time: a channel that has left the snapshot gives null, and the press
        // then does nothing but redraw.
        const chat_rows::ChannelRow* row = channel_now(view, ch);
        if (row && press_channel_agent(view.pages.get<ChatState>(), *row, agent))
          if (auto person = person_chat(view))
            session_view::set_channel_agent(person, ch, agent, false);
        cx.notify();
      });
  a.agent_yes = named(
      v, channel,
      [](KorvoView& view, korvo_ui::Context& cx, const std::string& ch, const std::string& agent) {
        if (auto person = person_chat(view))
          session_view::set_channel_agent(person, ch, agent, true);
        // Cleared even when there is no person chat, so the question does not stay on screen after
        // an answer.
        view.pages.get<ChatState>().pending_agent.reset();
        cx.notify();
      });
  a.agent_no = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    view.pages.get<ChatState>().pending_agent.reset();
    cx.notify();
  });
  a.invite = named(v, channel,
                   [](KorvoView& view, korvo_ui::Context& cx, const std::string& ch,
                      const std::string& contact) {
                     if (auto person = person_chat(view))
                       session_view::invite_to_channel(person, ch, contact);
                     cx.notify();
                   });
  // view_click passes no id, so the channel is captured directly instead of going through named().
  a.leave = view_click(v.self, [channel](KorvoView& view, korvo_ui::Context& cx) {
    if (auto person = person_chat(view)) session_view::leave_channel(*person, channel);
    cx.notify();
  });
  return a;
}

}  // namespace

std::optional<korvo_ui::Element> render_channel_side(KorvoView& v) {
  if (!v.chat_social) return std::nullopt;
  // `row` points into v.chat_social and stays usable below because nothing here replaces the
  // snapshot.
  const chat_rows::ChannelRow* row = open_channel(*v.chat_social);
  if (row == nullptr) return std::nullopt;
  // Only the UI font is set; the other appearance fields keep their defaults for the family
  // lookup.
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  PaneInputs in{.state = &v.pages.get<ChatState>(),
                .snapshot = v.chat_social,
                .theme = v.theme,
                .ui_family = style::system_font_name(appearance).family,
                .font_size = v.settings.ui_font_size};
  return render_channel_pane(in, channel_actions(v, row->channel.id));
}

std::optional<korvo_ui::Element> render_reply_side(KorvoView& v, const ChatListInputs& list,
                                                   korvo_ui::Element reply_input) {
  ReplyPaneActions actions;
  actions.close = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    close_reply_thread(view.pages.get<ChatState>());
    cx.notify();
  });
  actions.press = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    // Sets the mode and never toggles it, so pressing again changes nothing. It is turned off when
    // another thread is selected.
    view.pages.get<ChatState>().thread_mode = true;
    cx.notify();
  });
  return render_reply_pane(v.pages.get<ChatState>(), list, std::move(reply_input), actions);
}

}  // namespace korvo::gui::tolka_chat
