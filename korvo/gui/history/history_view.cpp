/*
 * Builds the History tab's elements from its state each frame: a header, the commit list, a
 * divider and the pane for the selected commit. Clicks and presses change nothing here; they go
 * out as commands through the `on` callback of the inputs. Drawing does write to the tab in two
 * places: the rows list is reset when another commit's detail is shown, and the commit list's
 * scroll is recorded for upkeep, which pages by it. That scroll comes from the previous layout, so
 * it is used only if the number of children still matches.
 */
#include "korvo/gui/history/history_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/history/commit_view.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/history/history_texts.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::history {
namespace {

using korvo_client::git_status::GitCommit;
using korvo_client::git_status::RefKind;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The height that takes the mouse; the line drawn in its middle is only 1 px.
constexpr float kDividerThickness = 7;
constexpr float kRefPillMaxWidth = 128;
// Refs beyond these are gathered into one "+n" pill.
constexpr std::size_t kShownRefs = 2;
constexpr std::array kSkeletonWidths{0.7f, 0.55f, 0.8f};
// The row's rounding: the appearance's corner radius (corner class 2).
constexpr std::uint8_t kRowCorners = 2;

// A left click that hands `command` back.
auto on_left_click(const HistoryInputs& in, HistoryCommand command) {
  // Callback and command are captured by value, because a click comes after the frame that built
  // the handler.
  return [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                                    korvo_ui::EventContext& ecx) {
    if (click.down.button != korvo_ui::MouseButton::Left) return;
    on(command, ecx);
  };
}

// The style helpers take a whole Appearance; only the font family and size come from the look, the
// rest keeps its defaults.
style::Appearance history_appearance(const HistoryLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

Element header(const HistoryInputs& in, const HistoryState& state) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  Element row = korvo_ui::div()
                    .id("korvo-git-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .flex_shrink_0()
                    .border_b(1)
                    .border_color(to_hsla(theme.border));
  // Added even when it has no text: it takes up the free width and so keeps the refresh button at
  // the right edge. min_w_0 lets it shrink below its text, which truncation needs.
  Element caption = korvo_ui::div().flex_1().min_w_0().truncate();
  // Until a first list has arrived there is no branch to name, and the header holds only the
  // refresh button.
  if (state.list) {
    const auto& status = state.list->identity.status;
    row.child(style::branch_label(theme, branch_name(status), style::sized(s, -2)));
    caption.text_size(px(style::sized(s, -1)))
        .text_color(to_hsla(theme.muted))
        .child(korvo_ui::text(status_caption(status)));
  }
  row.child(std::move(caption));
  row.child(style::toolbar_icon_button(theme, history_appearance(in.look), "korvo-git-refresh",
                                       style::icon_bytes("refresh-cw"), "Refresh", true, false)
                .on_click(on_left_click(in, RefreshPressed{})));
  return row;
}

Element centred_message(const HistoryLook& look, std::string text) {
  return korvo_ui::div()
      .flex()
      .flex_1()
      .min_h_0()
      .items_center()
      .justify_center()
      .px(rem(1))
      .text_center()
      .text_size(px(style::sized(look.ui_size, 0)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// The text is truncated inside the pill, so a long branch name stops at the maximum width and
// leaves room for the subject. `head` gives the checked-out ref the stronger text colour.
Element ref_pill(const HistoryLook& look, std::string label, bool head) {
  const float size = style::sized(look.ui_size, -2);
  Element text = korvo_ui::div().min_w_0().truncate().child(korvo_ui::text(std::move(label)));
  if (head) text.text_color(to_hsla(look.theme.panel_fg));
  return style::outline_tag(std::move(text), look.theme, size).max_w(px(kRefPillMaxWidth));
}

// One row of two lines: the subject with its ref pills, then the id with author and time. The
// subject gives way first, as it is the part that grows and truncates.
Element commit_item(const HistoryInputs& in, const GitCommit& commit, bool selected) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  Element first = korvo_ui::div().flex().flex_row().items_center().gap(px(4)).min_w_0();
  first.child(korvo_ui::div()
                  .flex_1()
                  .min_w_0()
                  .truncate()
                  .font_weight(selected ? 700 : 400)
                  .text_color(to_hsla(theme.panel_fg))
                  .child(korvo_ui::text(commit.subject)));
  for (std::size_t i = 0; i < commit.refs.size() && i < kShownRefs; ++i) {
    first.child(ref_pill(in.look, commit.refs[i].name, commit.refs[i].kind == RefKind::Head));
  }
  // Five refs show as two pills and "+3"; exactly two get no extra pill.
  if (commit.refs.size() > kShownRefs) {
    first.child(ref_pill(in.look, fmt::format("+{}", commit.refs.size() - kShownRefs), false));
  }
  Element second = korvo_ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(px(6))
                       .min_w_0()
                       .text_size(px(style::sized(s, -1)))
                       .text_color(to_hsla(theme.muted));
  // The id as the daemon's log gives it (the commit view's header shortens its own).
  second.child(korvo_ui::div()
                   .min_w_0()
                   .truncate()
                   .font_family(in.look.code_family)
                   .child(korvo_ui::text(commit.sha)));
  // A missing author or time leaves no dangling dot.
  second.child(korvo_ui::div().flex_1().min_w_0().truncate().child(
      korvo_ui::text(joined_caption(commit.author, commit.when))));

  // The sha makes the element id unique among the rows, which lets the toolkit tell them apart
  // from frame to frame.
  Element row = korvo_ui::div()
                    .id("korvo-git-commit-" + commit.sha)
                    .flex()
                    .flex_col()
                    .gap(px(2))
                    .mx(rem(0.5))
                    .px(rem(0.5))
                    .py(px(6))
                    .flex_shrink_0()
                    .text_size(px(s))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .child(std::move(first))
                    .child(std::move(second));
  const style::Rgba fill = selected ? theme.panel : theme.panel_dim;
  row = style::tinted_child(std::move(row), fill, fill, kRowCorners);
  // Attached last, to the element the tint returned, so the click belongs to the outermost row.
  // The command carries its own copy of the sha.
  return std::move(row).on_click(on_left_click(in, CommitPicked{commit.sha}));
}

// Offers by hand what upkeep does by itself near the list's end, and is drawn only under a full
// page.
Element show_more(const HistoryInputs& in) {
  const float s = in.look.ui_size;
  return korvo_ui::div().flex().flex_row().justify_center().py(px(4)).child(
      style::text_button("korvo-git-more", "Show more", style::ButtonKind::Ghost, in.look.theme,
                         true, style::sized(s, -1), 24, 8)
          .on_click(on_left_click(in, MorePressed{})));
}

// The commit list's contents; `children` counts them, to tell whether its last layout held
// what it holds now.
Element commit_list(const HistoryInputs& in, std::size_t& children) {
  const HistoryTab& tab = in.tab;
  const HistoryState& state = tab.state;
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  // The height is the one the inputs give, capped at a share of the parent, so a tall list cannot
  // push the commit pane out. It must not shrink either, or the flex column would squeeze it; what
  // doesn't fit scrolls.
  Element list = korvo_ui::div()
                     .id("korvo-git-history")
                     .flex()
                     .flex_col()
                     .gap(px(2))
                     .w_full()
                     .h(px(in.list_height))
                     .max_h(korvo_ui::relative(kListMaxShare))
                     .flex_shrink_0()
                     .overflow_y_scroll()
                     .track_scroll(tab.commits_scroll);
  if (!state.list) {
    auto bars =
        style::skeleton_lines(theme, history_appearance(in.look), "korvo-git-history-skeleton",
                              style::sized(s, 0), kSkeletonWidths, 0, kSkeletonWidths.size(), 0);
    // Every branch of this function has to set `children` to exactly the number of elements it
    // adds to `list`. A wrong count would never match the laid-out one, and the scroll would stay
    // unmeasured.
    children = bars.size();
    for (auto& bar : bars) list.child(std::move(bar));
    return list;
  }
  const auto& commits = state.list->commits;
  // A list that arrived empty differs from one not there yet: it shows a message, not the
  // skeleton.
  if (commits.empty()) {
    children = 1;
    return std::move(list).child(korvo_ui::div()
                                     .flex()
                                     .items_center()
                                     .justify_center()
                                     .flex_shrink_0()
                                     .h(px(s + 43))
                                     .text_size(px(s))
                                     .text_color(to_hsla(theme.muted))
                                     .child(korvo_ui::text("No commits yet")));
  }
  list.child(korvo_ui::div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(px(6))
                 .flex_shrink_0()
                 .px(rem(0.75))
                 .pt(px(6))
                 .text_size(px(style::sized(s, -2)))
                 .child(korvo_ui::div()
                            .font_bold()
                            .text_color(to_hsla(theme.panel_fg))
                            .child(korvo_ui::text("COMMITS")))
                 .child(korvo_ui::div()
                            .text_color(to_hsla(theme.muted))
                            .child(korvo_ui::text(std::to_string(commits.size())))));
  for (const GitCommit& commit : commits) {
    // With nothing selected the comparison fails for every row, so none is highlighted.
    list.child(commit_item(in, commit, state.selected == commit.sha));
  }
  // The heading counts as a child too: 49 commits at a limit of 50 make 50 children, while 50
  // commits make 51 and the button 52.
  children = 1 + commits.size();
  // The same full-page test upkeep uses; a shorter list has reached the end of the log.
  if (commits.size() >= state.page_limit) {
    list.child(show_more(in));
    ++children;
  }
  return list;
}

Element divider(const HistoryInputs& in) {
  const auto line = to_hsla(in.look.theme.border);
  return korvo_ui::div()
      .id("korvo-git-divider")
      .flex()
      .flex_shrink_0()
      .items_center()
      .w_full()
      .h(px(kDividerThickness))
      .cursor(korvo_ui::CursorStyle::ResizeUpDown)
      .child(korvo_ui::div().w_full().h(px(1)).bg(line))
      .on_mouse_down(korvo_ui::MouseButton::Left, [on = in.on](const korvo_ui::MouseDownEvent& down,
                                                               korvo_ui::EventContext& ecx) {
        // Keeps the press from also reaching the elements around the divider.
        ecx.stop_propagation();
        // Sends only where the press began; following the drag is left to whoever receives the
        // command.
        on(DividerPressed{static_cast<float>(down.position.y())}, ecx);
      });
}

// The commit view's list over the loaded rows. The inputs live as long as the list's renderer,
// which runs in this frame's layout.
Element loaded_pane(const HistoryInputs& in, const LoadedCommit& loaded) {
  // The inputs are const but refer to the live tab, so the list state changed below persists into
  // the next frame.
  HistoryTab& tab = in.tab;
  const HistoryState& state = tab.state;
  const std::size_t count = loaded.rows.size();
  // A tab that has never shown rows holds no revision, which differs from any number, so the first
  // commit also starts at its top.
  if (tab.rows_revision != state.detail_revision) {
    // The reset gives the list its new count before the scroll asks for row 0. Storing the
    // revision afterwards makes this happen once per detail; otherwise each frame would throw the
    // reader back to the top.
    tab.rows_list.reset(count);
    tab.rows_list.scroll_to_item(0);
    tab.rows_revision = state.detail_revision;
  } else if (tab.rows_list.item_count() != count) {
    tab.rows_list.reset(count);  // a fold: the top row stays where it was
  }
  // Shared, so copies of the renderer point at one set of inputs instead of duplicating them.
  auto rows = std::make_shared<const CommitViewInputs>(
      CommitViewInputs{loaded,
                       state.folded,
                       state.focused_file,
                       {in.look.theme, in.look.ui_size, in.look.code_family},
                       [on = in.on](std::size_t index, korvo_ui::EventContext& ecx) {
                         on(FileToggled{index}, ecx);
                       }});
  return korvo_ui::div()
      .id("korvo-git-commit")
      .flex()
      .flex_col()
      .flex_1()
      .min_h_0()
      .child(korvo_ui::list(tab.rows_list, [rows](std::size_t i, korvo_ui::Window&) {
               // `i` indexes the loaded rows, which is why the list's item count has to be brought
               // in line with `count` above before it is laid out.
               return render_commit_row(*rows, i);
             }).size_full());
}

// One case for each thing the detail can hold. The empty one also covers a read whose job could
// not be started, so the pane then asks for a selection although a commit is highlighted.
Element commit_pane(const HistoryInputs& in) {
  const HistoryLook& look = in.look;
  return std::visit(
      korvo_client::Overloaded{
          [&](const std::monostate&) {
            return centred_message(look, "Select a commit to see what it changed");
          },
          [&](const DetailLoading&) { return centred_message(look, "Reading commit\u2026"); },
          [&](const std::string& error) {
            return centred_message(look, fmt::format("Could not read commit: {}", error));
          },
          [&](const LoadedCommit& loaded) { return loaded_pane(in, loaded); },
      },
      in.tab.state.detail);
}

// Shown under a list that is still usable, so it takes one fixed-height line and cuts a long error
// short.
Element banner(const HistoryLook& look, const std::string& error) {
  const float s = look.ui_size;
  return korvo_ui::div()
      .id("korvo-git-banner")
      .flex()
      .flex_row()
      .items_center()
      .flex_shrink_0()
      .h(px(s + 15))
      .px(rem(0.75))
      .border_t(1)
      .border_color(to_hsla(look.theme.border))
      .text_size(px(s))
      .text_color(to_hsla(look.theme.alert))
      .child(korvo_ui::div().min_w_0().truncate().child(korvo_ui::text(error)));
}

// What the paging reads of the list: its scroll as laid out last, or, while that layout held
// other contents (the skeleton before the first page), a list not near its end, measured again
// in the next frame.
void record_list_scroll(HistoryTab& tab, std::size_t children, korvo_ui::Window& window) {
  const korvo_ui::ScrollHandle& handle = tab.commits_scroll;
  // For example, a skeleton of three bars was laid out last and 52 children are drawn now: the
  // handle's offsets describe the bars, and reading them as the list's end would ask for another
  // page.
  if (handle.item_count() != children) {
    tab.state.scroll = kUnmeasuredScroll;
    // Without another frame a still window might not be drawn again, and the new contents would
    // stay unmeasured.
    window.request_frame();
    return;
  }
  // The handle's offset goes negative as the content moves up, so it is negated: −120 becomes 120
  // px scrolled, comparable with the positive maximum.
  tab.state.scroll = {-static_cast<float>(handle.offset().y()),
                      static_cast<float>(handle.max_offset().y())};
}

}  // namespace

Element render_history_tab(const HistoryInputs& in, korvo_ui::Window& window) {
  HistoryTab& tab = in.tab;
  const HistoryState& state = tab.state;
  Element root =
      korvo_ui::div().id("korvo-git-tab").flex().flex_col().size_full().child(header(in, state));
  // With no list to fall back on, the error takes the place of list, divider and pane; only the
  // header stays, so Refresh can still be pressed.
  if (!state.list && state.error) {
    return std::move(root).child(korvo_ui::div()
                                     .flex()
                                     .flex_1()
                                     .items_center()
                                     .justify_center()
                                     .px(rem(1))
                                     .text_center()
                                     .text_size(px(style::sized(in.look.ui_size, 0)))
                                     .text_color(to_hsla(in.look.theme.muted))
                                     .child(korvo_ui::text(*state.error)));
  }
  std::size_t children = 0;
  root.child(commit_list(in, children));
  // Has to follow commit_list, which fills in `children`. The handle still describes the previous
  // frame at this point, as this one has not been laid out.
  record_list_scroll(tab, children, window);
  root.child(divider(in)).child(commit_pane(in));
  // A refresh that fails after a good list leaves the old commits in place and adds the error
  // below them.
  if (state.list && state.error) root.child(banner(in.look, *state.error));
  return root;
}

}  // namespace korvo::gui::history
