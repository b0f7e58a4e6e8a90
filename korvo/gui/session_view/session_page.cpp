// The page itself: header band, title block and body, in the order they are drawn.
#include "korvo/gui/session_view/session_page.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/folder_picker.h"

namespace korvo::gui::session_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using session_view::PageOrigin;
using session_view::PageStatus;
using session_view::SessionView;
using style::to_hsla;

constexpr std::string_view kSeparator = " · ";
constexpr float kBackHeight = 24, kBackPadding = 8;
constexpr float kActionHeight = 28, kActionPadding = 12;
constexpr float kTitleStep = 3;

Element icon_of(std::string_view name, float size, style::Rgba color) {
  return style::icon(name).size(px(size)).flex_shrink_0().text_color(to_hsla(color));
}

Element back_button(const PageInputs& in, PageOrigin origin) {
  const float size = at_least_8px(in.ui_size - 2);
  Element content = div()
                        .flex()
                        .flex_row()
                        .items_center()
                        .gap(rem(0.25f))
                        .child(icon_of("chevron-left", size, in.theme.muted))
                        .child(origin == PageOrigin::Search ? "Search" : "Home");
  // The click handler takes a copy of the callback, because it runs after this frame, when the
  // caller's inputs may be gone.
  return style::text_button("korvo-session-back", std::move(content), style::ButtonKind::Ghost,
                            in.theme, true, size, kBackHeight, kBackPadding)
      .on_click([back = in.on_back](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
        // The window may supply no callback; the click then does nothing.
        if (back) back();
      });
}

// Builds both header buttons. `fork` picks the look, the ID and the tooltip, and is also the value
// handed to `on_resume`, so one callback serves both actions.
Element resume_button(const PageInputs& in, bool fork) {
  const float size = at_least_8px(in.ui_size - 2);
  // Both buttons read the same busy flag, so a resume under way disables Fork and Continue
  // together.
  const bool enabled = !in.resume_busy;
  Element button =
      fork ? style::text_button("korvo-session-fork",
                                div()
                                    .flex()
                                    .flex_row()
                                    .items_center()
                                    .gap(rem(0.25f))
                                    .child(icon_of("git-fork", size, in.theme.panel_fg))
                                    .child("Fork"),
                                style::ButtonKind::Secondary, in.theme, enabled, size,
                                kActionHeight, kActionPadding)
           : style::text_button("korvo-session-continue", "Continue", style::ButtonKind::Primary,
                                in.theme, enabled, size, kActionHeight, kActionPadding);
  // Set whether or not the button is enabled, so the explanation does not depend on the busy
  // state.
  button.tooltip(style::text_tooltip(
      in.theme, fork ? "Start a new session from this one's history" : "Carry on in this session",
      size));
  // A disabled button gets no handler at all, so a click on it cannot ask for a second resume.
  if (enabled) {
    button.on_click(
        [resume = in.on_resume, fork](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
          if (resume) resume(fork);
        });
  }
  return button;
}

// Dereferences `view.session` without a test. It is reached only through `render`, after the
// `is_open` check, and a new caller would have to make that check too.
Element title_block(const SessionView& view, const PageInputs& in) {
  const auto& session = *view.session;
  const float u = at_least_8px(in.ui_size);
  const std::string_view agent = session.agent == korvo_index::Agent::Pi ? "pi" : "claude";
  // The brand mark keeps its size while the title takes the remaining width. Its zero minimum
  // width lets a long title shrink to the column instead of pushing the row wider.
  Element title_row =
      div()
          .flex()
          .flex_row()
          .items_start()
          .gap(rem(0.5f))
          .child(div().flex_shrink_0().pt(px(4)).child(style::svg_element(style::brand_mark(agent))
                                                           .size(px(u))
                                                           .text_color(to_hsla(in.theme.muted))))
          .child(div()
                     .id("korvo-session-title")
                     .flex_1()
                     .min_w_0()
                     .text_size(px(at_least_8px(in.ui_size + kTitleStep)))
                     .font_weight(700)
                     .text_color(to_hsla(in.theme.panel_fg))
                     .child(session.title));
  // Set in the terminal font, two steps below the interface size, with its text put together by
  // `details_line`.
  Element details = div()
                        .id("korvo-session-details")
                        .font_family(in.terminal_font)
                        .text_size(px(at_least_8px(in.ui_size - 2)))
                        .text_color(to_hsla(in.theme.muted))
                        .child(details_line(session, in.scope, in.workspace_name, in.now));
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25f))
      .px(rem(0.25f))
      .min_w_0()
      .child(std::move(title_row))
      .child(std::move(details));
}

// Stacks the button bar over the title block. The back button sits at the left end, and Fork and
// Continue are grouped at the right end, because the bar spreads its two children apart.
Element header_band(const SessionView& view, const PageInputs& in) {
  Element top_bar = div()
                        .flex()
                        .flex_row()
                        .items_center()
                        .justify_between()
                        .child(back_button(in, view.origin))
                        .child(div()
                                   .flex()
                                   .flex_row()
                                   .items_center()
                                   .gap(rem(0.5f))
                                   .child(resume_button(in, true))
                                   .child(resume_button(in, false)));
  // The outer row centres a column whose greatest width grows with the interface text size; in a
  // narrower window the column simply fills the width. The band does not shrink, so a lack of
  // height is taken from the body.
  return div().w_full().flex().flex_row().justify_center().flex_shrink_0().child(
      div()
          .w_full()
          .max_w(px(at_least_8px(in.ui_size + kColumnWidthStep)))
          .px(rem(1))
          .child(div()
                     .flex()
                     .flex_col()
                     .pt(rem(1))
                     .pb(rem(0.75f))
                     .gap(rem(1))
                     .child(std::move(top_bar))
                     .child(title_block(view, in))));
}

// Picks one of three outcomes: a notice for a page that is loading or has a message, a notice for
// an empty session, or the list of rows. Only the Loaded state leaves the switch and goes on to
// look at the items.
Element body(const SessionView& view, const PageInputs& in) {
  const float size = at_least_8px(in.ui_size - 1);
  const auto& muted = in.theme.muted;
  switch (view.status.kind) {
    case PageStatus::Kind::Loading:
      return notice(muted, "Reading the conversation…", size);
    case PageStatus::Kind::Message:
      return notice(muted, view.status.message, size);
    case PageStatus::Kind::Loaded:
      break;
  }
  // Tested after the status, so an item list that is empty merely because reading has not finished
  // is not reported as an empty session.
  if (view.items.empty()) return notice(muted, "Nothing has been said in this session yet.", size);
  // The zero minimum height lets this column be smaller than its rows, so the list inside is
  // bounded by the page and can scroll.
  Element column = div().id("korvo-session-body").w_full().flex().flex_col().flex_1().min_h_0();
  // At most one notice stands above the list, and a running load wins. The second needs both a
  // cut-off transcript and a limit that has reached `kMaxReadBytes`; a transcript truncated at a
  // lower limit shows no notice.
  if (view.loading_more) {
    column.child(notice(muted, "Loading earlier messages…", size));
  } else if (view.truncated && view.limit >= session_view::kMaxReadBytes) {
    column.child(notice(muted, "Earlier messages are not shown.", size));
  }
  // The rows are built by this frame's layout, after the caller's inputs are gone: the list
  // keeps its own copy of them. The view is the window's and outlives the frame.
  auto shared = std::make_shared<const PageInputs>(in);
  column.child(korvo_ui::list(view.list,
                              [&view, shared](std::size_t row, korvo_ui::Window&) {
                                return render_row(view, row, *shared);
                              })
                   .id("korvo-session-list")
                   .w_full()
                   .flex_1()
                   .min_h_0());
  return column;
}

}  // namespace

// The public entry point. A closed view yields an empty element, which also keeps the helpers away
// from a view that is not open. Otherwise the header band keeps its height and the body takes what
// is left.
Element render(const SessionView& view, const PageInputs& inputs) {
  if (!view.is_open()) return div();
  return style::animated_fade("korvo-session-page", div()
                                                        .id("korvo-session-page")
                                                        .flex()
                                                        .flex_col()
                                                        .size_full()
                                                        .min_h_0()
                                                        .child(header_band(view, inputs))
                                                        .child(body(view, inputs)));
}

// One centred line of text, shared by the body's states and the hints above the list. `size` is
// used as given: `body` has already passed it through `at_least_8px`, and other callers have to
// bring a readable size themselves.
Element notice(style::Rgba color, std::string text, float size) {
  return div()
      .w_full()
      .flex()
      .flex_row()
      .justify_center()
      .flex_shrink_0()
      .py(rem(0.5f))
      .px(rem(1))
      .text_size(px(size))
      .text_color(to_hsla(color))
      .child(std::move(text));
}

// Joins the known facts and leaves out the missing ones. A local Claude session in workspace
// "korvo" on branch "main", updated this moment, reads "Claude · korvo · main · updated just now";
// without a branch, that part goes along with its separator.
std::string details_line(const korvo_index::IndexedSession& session,
                         std::span<const session_view::ScopeEntry> scope,
                         std::string_view workspace_name, std::int64_t now) {
  std::string line = session.agent == korvo_index::Agent::Pi ? "Pi" : "Claude";
  // The separator goes in front of each added part. The line already starts with the agent's name,
  // so no separator ends up at either end.
  auto add = [&](std::string_view part) {
    line += kSeparator;
    line += part;
  };
  // The machine is named only when it is not the local one. If the scope list has no entry for it,
  // the session's own machine text stands in for the label.
  if (session.machine != session_view::kLocalScope) {
    const auto* entry = session_view::find_scope(scope, session.machine);
    add(entry ? entry->label : session.machine);
  }
  // A workspace name alone is not enough: a session without a recorded folder does not show it.
  if (!session.cwd.empty() && !workspace_name.empty()) add(workspace_name);
  if (!session.branch.empty()) add(session.branch);
  // Negative times count as 0, here and for `now`: with `updated` at -5 and `now` at 100, the age
  // is taken between 0 and 100.
  const std::int64_t updated = std::max<std::int64_t>(session.updated, 0);
  const std::string age = text_input::relative_age(std::max<std::int64_t>(now, 0), updated);
  // Under a minute the kit's age reads "now", which would give "updated now ago".
  add(age == "now" ? std::string("updated just now") : "updated " + age + " ago");
  return line;
}

}  // namespace korvo::gui::session_page
