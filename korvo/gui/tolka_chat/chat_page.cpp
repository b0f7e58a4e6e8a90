/*
 * Puts the chat page together on each render. render_chat_page takes the window's ChatState and
 * the view's chat snapshot, adds the rows' look and the click actions, and hands them to
 * render_chat_frame with the composer and the side pane, if one is shown. Clicks come back through
 * listeners on the view, which change the page's record or the person side's shared state and ask
 * for a redraw. Text fields and rows take their font and size from the same settings, so they
 * change together.
 */
#include "korvo/gui/tolka_chat/chat_page.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_frame.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_row_actions.h"
#include "korvo/gui/tolka_chat/chat_side_panes.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_thread_panes.h"
#include "korvo/gui/tolka_social/agent_outbox.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// Applied to the settings' font size for the rows and for the text fields alike; a setting of 6
// gives 8 in both.
constexpr float kMinTextSize = 8;

Element render_composer(KorvoView& v, korvo_ui::Window& window, const ChatState& page) {
  // Done on each render before drawing, so a changed theme or font reaches the field without a
  // separate update.
  follow_look(v, *page.composer);
  return div()
      .p(px(8))
      .border_t()
      .border_color(to_hsla(v.theme.border))
      .child(text_input::render_text_input(page.composer, window)
                 .id("korvo-tolka-composer")
                 .min_h(px(36)));
}

Element render_reply_input(KorvoView& v, korvo_ui::Window& window, const ChatState& page) {
  follow_look(v, *page.reply_input);
  return text_input::render_text_input(page.reply_input, window).id("korvo-tolka-reply-input");
}

// The rows' clicks, each on the page's record of this window, then a redraw.
RowActions row_actions(const KorvoView& v) {
  // The listeners hold no reference to the page: each looks up ChatState in the view it is given
  // when the click comes.
  RowActions actions;
  actions.reply = view_listener(
      v.self, [](KorvoView& view, korvo_ui::Context& cx, std::uint64_t line, const Quote& quote) {
        start_reply(view.pages.get<ChatState>(), line, quote);
        cx.notify();
      });
  actions.open_thread =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, std::uint64_t line) {
        // Redraws only if open_replies reports true; the other two row actions always redraw.
        if (open_replies(view.pages.get<ChatState>(), line)) cx.notify();
      });
  actions.toggle_call =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& call) {
        toggle_call(view.pages.get<ChatState>(), call);
        cx.notify();
      });
  return actions;
}

// The person side of the chat, which holds the shared chat state; none until the stores open.
std::shared_ptr<session_view::PersonChat> person_of(KorvoView& v) {
  // May be null, so each caller checks the result before using its state.
  return v.shell.ports().chat ? v.shell.ports().chat->person() : nullptr;
}

PageActions page_actions(const KorvoView& v) {
  PageActions actions;
  actions.stop = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    // Looked up at the time of the click, as the person side may have appeared since the render.
    // Without one the click only redraws.
    if (auto person = person_of(view)) tolka_social::abort_open_conversation(person->state);
    cx.notify();
  });
  actions.toggle_work = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    toggle_work_pane(view.pages.get<ChatState>());
    cx.notify();
  });
  actions.toggle_about = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    toggle_info_pane(view.pages.get<ChatState>());
    cx.notify();
  });
  actions.composer_press = view_click(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
    // Pressing the composer leaves thread mode.
    view.pages.get<ChatState>().thread_mode = false;
    cx.notify();
  });
  actions.discard =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& request) {
        // request identifies the queued message to drop; without a person side nothing is
        // discarded.
        if (auto person = person_of(view)) tolka_social::discard_queued(*person->state, request);
        cx.notify();
      });
  return actions;
}

ChatListInputs list_inputs(const KorvoView& v) {
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  // The raised size goes both into the markdown sizes and into font_size, from which the list
  // derives its own text sizes, so the two stay in step.
  const float size = std::max(v.settings.ui_font_size, kMinTextSize);
  markdown::MarkdownLook look{v.theme, markdown::text_sizes(size),
                              style::system_font_name(appearance).family, v.settings.terminal_font,
                              style::corner_radius()};
  return {std::move(look), size, row_actions(v)};
}

// The pane this render shows beside the main column.
std::optional<Element> side_of(KorvoView& v, korvo_ui::Window& window, ChatState& page,
                               const ChatListInputs& list) {
  // Also guards the dereference in the switch below: without chat state there is no side pane.
  if (!v.chat_social) return std::nullopt;
  switch (side_pane(page, *v.chat_social)) {
    case SidePane::About:
      return render_about_side(v);
    case SidePane::Work:
      return render_work_side(v);
    case SidePane::Contact:
      return render_contact_side(v, window);
    case SidePane::Reply:
      // The reply field is built only for this pane, so its look is refreshed only while the pane
      // is shown. The pane gets the same list inputs as the main column.
      return render_reply_side(v, list, render_reply_input(v, window, page));
    case SidePane::Channel:
      return render_channel_side(v);
    case SidePane::None:
      return std::nullopt;
  }
  // Reached only by a value outside the cases above, since each of them returns.
  return std::nullopt;
}

}  // namespace

// Overwrites theme, font family, size and line height of the field and leaves its other members
// alone.
void follow_look(const KorvoView& v, text_input::TextInput& input) {
  input.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  input.font.family = style::system_font_name(appearance).family;
  input.font_size = std::max(v.settings.ui_font_size, kMinTextSize);
  // Derived from the size just set, so it has to come after it; otherwise the line height would
  // belong to the previous font size.
  input.line_height = input.font_size * text_input::kLineHeightFactor;
}

Element render_chat_rich_text(KorvoView& v, std::string_view text, const style::Rgba& color,
                              const std::array<float, 5>& sizes) {
  const ChatListInputs in = list_inputs(v);
  // Uses the same markdown cache as the list's rows and their look; the font size and row actions
  // built along with it are not used. md_cache must be set, as it is dereferenced without a check.
  return render_rich_text(*v.pages.get<ChatState>().md_cache, in.look, text, color, sizes);
}

Element render_chat_page(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  ChatState& page = v.pages.get<ChatState>();
  FrameInputs in;
  // A pointer into the view's own record, not a copy, so the frame reads the page's current state.
  in.state = &page;
  in.snapshot = v.chat_social;
  in.list = list_inputs(v);
  in.actions = page_actions(v);
  in.utc_offset = korvo_client::control::local_utc_offset();
  // The side pane reads in.list, so the list inputs have to be filled in before this call.
  return render_chat_frame(in, render_composer(v, window, page), side_of(v, window, page, in.list));
}

}  // namespace korvo::gui::tolka_chat
