/*
 * Builds two stacked panels from the chat snapshot in OverviewInputs: the newest line, and beneath
 * it the open work. render_chat_block is the entry point; it must find the chat showable before
 * either panel builder runs, because both dereference in.chat unchecked. The newest-line panel is
 * drawn even when there is no line to show, while the work panel can be left out altogether.
 * Clicks change nothing here: the card and each work row hand a ChatOpened with their thread to
 * in.on.
 */
#include "korvo/gui/overview/overview_chat_block.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_preview.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/text_input/folder_picker.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;
using text_input::relative_age;

// Maps an entry's state text to its dot colour through work_dot, so the text itself is interpreted
// there. The switch has no default, which lets a compiler warn when a WorkDot value is added
// without a colour. Other leaves the switch and shares the muted colour with any value not listed.
korvo_ui::Hsla dot_color(const style::Theme& theme, std::string_view state) {
  switch (work_dot(state)) {
    case WorkDot::Doing:
      return to_hsla(theme.accent);
    case WorkDot::Blocked:
      return to_hsla(theme.alert);
    case WorkDot::Waiting:
      return to_hsla(theme.terminal[3]);  // the theme's yellow
    case WorkDot::Other:
      break;
  }
  return to_hsla(theme.muted);
}

// Returns a panel in both cases: the empty block when latest_line finds nothing, otherwise a card
// with the message preview under it. The thread kind picks the icon, with channels and contacts
// named and every other kind given the agent mark.
Element latest_panel(const OverviewInputs& in) {
  const OverviewLook& look = in.look;
  const std::int64_t now = in.now;
  const auto line = latest_line(in.page.chats, *in.chat);
  if (!line) {
    return section_panel(look, "LATEST FROM TOLKA", std::nullopt,
                         empty_block(look, "No messages yet",
                                     "The newest line from your contacts, channels and agents "
                                     "lands here."));
  }
  using Kind = tolka_chat::ChatThread::Kind;
  Element icon = line->thread.kind == Kind::Channel   ? style::icon("hash")
                 : line->thread.kind == Kind::Contact ? style::icon("user")
                                                      : style::svg_element(style::agent_mark());
  icon.size(px(kCardIcon));
  // A time of 0 gives no age, since relative_age would otherwise count from 1970. The value goes
  // in undivided, unlike updated_at in work_row, which is divided by 1000 first.
  const std::string age =
      line->at != 0 ? relative_age(now, static_cast<std::int64_t>(line->at)) : std::string();
  const std::string unread = line->unread > 0 ? fmt::format("{} unread", line->unread) : "";
  Element card = render_overview_card(look, CardSpec{"korvo-overview-latest",
                                                     std::move(icon),
                                                     line->name,
                                                     join_meta({line->sender, age, unread}),
                                                     std::nullopt,
                                                     {}});
  // The handler has to be attached before the card is moved into the body below. It sits on the
  // card alone, so the preview text is not covered by it.
  card.on_click(on_press(in.on, ChatOpened{line->thread}));
  Element body = card_list()
                     .child(std::move(card))
                     .child(div()
                                .id("korvo-overview-latest-text")
                                .pl(px(34))
                                .child(render_message_preview(look, line->text,
                                                              "korvo-overview-latest-text")));
  return section_panel(look, "LATEST FROM TOLKA", std::nullopt, std::move(body));
}

// The id comes from the row's position, not from the entry, so an id stands for a different item
// when the order of the list changes.
Element work_row(const OverviewInputs& in, std::size_t i, const OpenWorkEntry& entry) {
  const OverviewLook& look = in.look;
  const std::int64_t now = in.now;
  // updated_at counts milliseconds while relative_age is given seconds: 1705314600000 becomes
  // 1705314600. As in latest_panel, 0 gives an empty age.
  const std::string age =
      entry.updated_at != 0 ? relative_age(now, static_cast<std::int64_t>(entry.updated_at / 1000))
                            : std::string();
  // The dot refuses to shrink, and the text column takes the rest of the width. min_w_0 lets that
  // column become narrower than its text, which truncate needs to cut a long title or meta line
  // instead of widening the row.
  return div()
      .id(fmt::format("korvo-overview-work-{}", i))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(10))
      .px(px(8))
      .py(px(4))
      .cursor_pointer()
      .child(
          div().size(px(8)).flex_shrink_0().rounded_full().bg(dot_color(look.theme, entry.state)))
      .child(div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w_0()
                 .gap(px(2))
                 .child(div()
                            .truncate()
                            .font_weight(500)
                            .text_size(px(look.size(0)))
                            .text_color(to_hsla(look.theme.panel_fg))
                            .child(korvo_ui::text(entry.title)))
                 .child(div()
                            .truncate()
                            .text_size(px(look.size(-2)))
                            .text_color(to_hsla(look.theme.muted))
                            .child(korvo_ui::text(
                                join_meta({entry.agent, entry.state, entry.detail, age})))))
      .on_click(on_press(in.on, ChatOpened{entry.thread}));
}

// Keeps two kinds of nothing apart: no list at all drops the panel, while an empty list keeps it
// with a hint about where items come from.
std::optional<Element> open_work_panel(const OverviewInputs& in) {
  const OverviewLook& look = in.look;
  const auto entries = collect_open_work(*in.chat);
  if (!entries) return std::nullopt;
  if (entries->empty()) {
    return section_panel(look, "OPEN WORK", std::nullopt,
                         empty_block(look, "Nothing open",
                                     "Your agents add an item when they take on work that outlasts "
                                     "a turn."));
  }
  Element body = card_list();
  // At most kOpenWorkRows rows are drawn, in the order collect_open_work returned them. Two
  // entries beyond the limit add the line "2 more on the boards"; a list exactly at the limit adds
  // none.
  const std::size_t shown = std::min(entries->size(), kOpenWorkRows);
  for (std::size_t i = 0; i < shown; ++i) body.child(work_row(in, i, (*entries)[i]));
  if (entries->size() > shown) {
    body.child(
        render_muted_label(look, fmt::format("{} more on the boards", entries->size() - shown))
            .id("korvo-overview-work-more")
            .px(px(8)));
  }
  return section_panel(look, "OPEN WORK", std::nullopt, std::move(body));
}

}  // namespace

std::optional<Element> render_chat_block(const OverviewInputs& in) {
  // This check must stay ahead of the panels, which read *in.chat without testing it.
  if (!chat_block_shown(in.chat)) return std::nullopt;
  Element block =
      div().id("korvo-overview-chat").flex().flex_col().gap(px(16)).child(latest_panel(in));
  if (auto work = open_work_panel(in)) block.child(std::move(*work));
  return block;
}

}  // namespace korvo::gui::overview
