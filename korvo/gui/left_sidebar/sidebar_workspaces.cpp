// korvo/gui/left_sidebar/sidebar_workspaces.cpp — the WORKSPACES section: one group per visible
// endpoint, headed by its home workspace or a machine row, its other workspaces hanging below
// on thin tree guides; a group folds away behind its chevron.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/left_sidebar/sidebar_sections.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/tip_tooltip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui::left_sidebar {
namespace {

using korvo_client::ShellWorkspace;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr float kWorkspaceSkeleton[] = {0.62f, 0.48f, 0.7f};
// Every guide and connector of a group runs this far from the row's left edge.
constexpr float kGuideX = 15;

// Each level adds 4 px: depth 0 gives 8, depth 1 gives 12 and depth 2 gives 16. connector and the
// highlight layer build on these values.
float row_left_padding(std::uint32_t depth) { return depth >= 1 ? 4.0f * depth + 8 : 8.0f; }

// Where a guide meets the first line's icon: half the line's height beyond the 14 px icon.
float guide_offset(float ui_font_size) {
  // For a 14 px font: 14 * 1.618 - 14 is 8.652, half of it plus 4 is 8.326, rounded to 8. The
  // clamp keeps the offset at 4 for fonts so small that the line is lower than the icon.
  return std::round(std::max(ui_font_size * 1.618f - 14, 0.0f) * 0.5f + 4);
}

// Sets the horizontal place and width but no vertical extent, so each caller adds top with bottom
// or a height. The line lies over the row and lets the pointer through to it.
Element guide(const style::Rgba& tint) {
  return div().absolute().left(px(kGuideX)).w(px(1)).bg(to_hsla(tint)).pointer_through();
}

// The L that joins a child row's icon place to the group's guide.
Element connector(std::uint32_t depth, const style::Rgba& tint) {
  // Needs depth >= 1, since depth is unsigned and 0 - 1 would wrap. The left margin cancels the
  // row's padding so that the L starts on the guide: depth 1 gives 12 + 3 = 15, depth 2 gives 16 -
  // 1 = 15, both kGuideX. The width grows by the same 4 px to reach the deeper child.
  const float inner = 4.0f * static_cast<float>(depth - 1);
  const float corner = style::corner_radius() * 2 / 3 * 0.75f;
  return div().size(px(14)).flex_none().child(div()
                                                  .w(px(inner + 8))
                                                  .h(px(13))
                                                  .mt(px(-8))
                                                  .ml(px(3 - inner))
                                                  .border_l(1)
                                                  .border_b(1)
                                                  .border_color(to_hsla(tint))
                                                  .rounded_corners({0, 0, 0, corner}));
}

// A list that has not arrived (null) counts as having no active workspace.
bool any_active(const std::vector<ShellWorkspace>* workspaces) {
  return workspaces != nullptr &&
         std::ranges::any_of(*workspaces, [](const ShellWorkspace& w) { return w.active; });
}

// While an agent row is selected, the workspace highlight tracks cells.context and leaves
// cells.selection to that row, so the two do not compete for one cell.
const style::GlideTarget& selection_cell(const SidebarCells& cells) {
  return cells.agent_selected ? cells.context : cells.selection;
}

// The set holds the folded groups, so an endpoint it does not know yet starts out expanded.
bool folded(const KorvoView& v, const std::string& key) {
  return v.sidebar.folded_machines.contains(key);
}

// The rows' listeners.
void press_machine_header(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                          korvo_ui::EventContext&, const std::optional<std::string>& endpoint) {
  close_transient_ui(v);
  // Names the endpoint but no workspace, in contrast to press_workspace_row, which passes the id
  // of the pressed one.
  select_session(v, cx, endpoint, std::nullopt, std::nullopt);
}

void press_fold_toggle(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                       korvo_ui::EventContext& ecx, const std::string& key) {
  // The row under the chevron must not also select its workspace.
  ecx.stop_propagation();
  auto& machines = v.sidebar.folded_machines;
  // erase returns the number of keys removed: 0 means that the group was open, and its key goes in
  // to fold it.
  if (!machines.erase(key)) machines.insert(key);
  // Holds one toggle at a time. Folding a second group replaces the entry, and the first group's
  // chevron then stops animating.
  v.sidebar.last_toggled_machine.emplace(key, cx.app().now());
  cx.notify();
}

void press_workspace_row(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                         korvo_ui::EventContext&, const SessionPick& pick) {
  close_transient_ui(v);
  select_session(v, cx, pick.first, pick.second, std::nullopt);
}

void open_workspace_row_menu(KorvoView& v, korvo_ui::Context& cx,
                             const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&,
                             const WorkspaceTarget& target) {
  // Closes what is open before the menu appears. Unlike the left press, this selects no session.
  close_transient_ui(v);
  open_workspace_menu(v, cx, target);
}

// Heads a group that has no home workspace. The caller decides selected, because it depends on the
// fold state and on the group's other rows.
Element machine_header(KorvoView& v, const std::optional<std::string>& endpoint,
                       const std::string& label, bool expanded, bool selected,
                       const SidebarCells& cells) {
  const std::string key = endpoint_key(endpoint);
  const bool gaps = v.settings.pane_gaps;
  Element row = sidebar_row("korvo-machine-" + key, v).min_w_0();
  if (selected) row.child(selection_tracker(selection_cell(cells)));
  row.child(hover_tracker(cells));
  SidebarTip tip{label, v.theme.panel_fg, {}, v.theme.panel};
  // The local machine has no endpoint value and so gets no host line.
  if (endpoint) tip.lines.emplace_back("Host: " + label, v.theme.muted);
  row.tooltip(tip_tooltip(std::move(tip)));
  // Drawn when there are child rows to lead to. The -4 carries the line across the 4 px gap
  // between rows, where the next row's guide takes over.
  if (gaps && expanded) row.child(guide(sidebar_tint(v)).top(px(21)).bottom(px(-4)));
  row.child(style::icon(endpoint ? "server" : "folder")
                .size(px(gaps ? 14 : 11))
                .flex_none()
                .text_color(to_hsla(v.theme.muted)));
  Element name = ellipsis_cell();
  // With pane gaps the name looks like an ordinary row; without them it is small, muted and bold,
  // the same look a home row takes in render_sidebar_workspace_row.
  if (gaps) {
    name.text_color(to_hsla(v.theme.panel_fg)).font_weight(400);
  } else {
    name.text_size(px(sidebar_text_size(v, 1))).text_color(to_hsla(v.theme.muted)).font_weight(700);
  }
  row.child(std::move(name).child(korvo_ui::text(label)));
  // The toggle sits inside the pressable row, so its own handler has to stop the event before
  // press_machine_header sees it.
  row.child(render_machine_fold_toggle(v, endpoint));
  return std::move(row).on_mouse_down(
      korvo_ui::MouseButton::Left,
      bound_listener(v.self, press_machine_header, endpoint));
}

}  // namespace

Element render_machine_fold_toggle(KorvoView& v, const std::optional<std::string>& endpoint) {
  const std::string key = endpoint_key(endpoint);
  const Instant now = v.window.frame_time();
  const auto& last = v.sidebar.last_toggled_machine;
  // The chevron turns for the group toggled last, and then for kFoldTurnWindow. The toggle is
  // stamped with the app's clock and compared with the frame's time, so a frame dated before the
  // toggle also counts as inside the window.
  const bool animate =
      last && last->first == key && (now < last->second || now - last->second < kFoldTurnWindow);
  return div()
      .id("korvo-machine-fold-" + key)
      .w(px(14))
      .flex_none()
      .flex()
      .items_center()
      .justify_center()
      .cursor_pointer()
      .child(style::disclosure_chevron("korvo-machine-fold-chevron-" + key, !folded(v, key),
                                       animate, v.theme.muted, 12))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     bound_listener(v.self, press_fold_toggle, key));
}

Element render_sidebar_workspace_row(KorvoView& v, const std::optional<std::string>& endpoint,
                                     const ShellWorkspace& ws, const WorkspaceRowPlace& place,
                                     const SidebarCells& cells) {
  const std::string key = endpoint_key(endpoint);
  const std::string shown = session_display_name(v, endpoint, ws.cwd);
  // A nested workspace in the home directory is not the home row: it keeps its own name and hangs
  // below as a child.
  const bool home = shown == "~" && !ws.nested;
  const std::string label = home ? endpoint_label(v.machines, endpoint) : ws.name;
  const bool gaps = v.settings.pane_gaps;
  // Besides the active workspace, the row with the fold toggle lights up when its folded group
  // hides the active one. Otherwise folding would leave the current endpoint without a highlight.
  const bool highlighted = is_current_endpoint(v, endpoint) &&
                           (ws.active || (place.fold && folded(v, key) &&
                                          any_active(endpoint_lists(v, endpoint).workspaces)));
  const style::Rgba tint = sidebar_tint(v);

  Element row = div()
                    .id(fmt::format("korvo-workspace-{}-{}", key, ws.index))
                    .relative()
                    .flex()
                    .flex_col()
                    .justify_center()
                    .py(rem(0.25f))
                    .pl(px(row_left_padding(place.depth)))
                    .pr(px(8))
                    .gap(rem(0.25f))
                    .rounded(px(sidebar_row_radius(v)))
                    .cursor_pointer();
  // On a child row the highlight begins after the connector: 12 + 14 = 26 px at depth 1 and 30 px
  // at depth 2. A row at depth 0 is covered from its left edge. The layer lets presses through to
  // the row.
  Element layer = div().absolute().top(px(0)).right(px(0)).bottom(px(0)).pointer_through().left(
      px(place.depth == 0 ? 0 : row_left_padding(place.depth) + 14));
  if (highlighted) layer.child(selection_tracker(selection_cell(cells)));
  row.child(std::move(layer)).child(hover_tracker(cells));

  SidebarTip tip{{}, v.theme.panel_fg, {{"Directory: " + shown, v.theme.muted}}, v.theme.panel};
  if (ws.branch) tip.lines.emplace_back("Branch: " + *ws.branch, v.theme.branch);
  if (place.host) tip.lines.emplace_back("Host: " + *place.host, v.theme.muted);
  row.tooltip(tip_tooltip(std::move(tip)));

  const float o = guide_offset(v.settings.ui_font_size);
  if (place.depth >= 1) {
    // Starts 4 px above the row to bridge the gap. With more rows below it also runs 4 px past the
    // bottom; on the last one it ends inside the row, so for o = 8 it spans -4 to 15.
    Element strip = guide(tint).top(px(-4));
    if (place.more_below) {
      strip.bottom(px(-4));
    } else {
      strip.h(px(o + 11));
    }
    row.child(std::move(strip));
  }
  // Begins right below the icon, at 8 + 14 = 22 px for o = 8, and leads down to the first child.
  if (place.guide_below) row.child(guide(tint).top(px(o + 14)).bottom(px(-4)));

  Element line = div().flex().flex_row().items_center().gap(rem(0.5f)).min_w_0().text_size(
      px(v.settings.ui_font_size));
  if (place.depth >= 1) {
    line.child(connector(place.depth, tint));
  } else {
    const bool remote_home = home && endpoint;
    // Depth 0 covers home rows and, without pane gaps, the other workspaces too. Icons are 14 px
    // except for a home row without pane gaps, local or remote, which gets 11 px to suit its
    // smaller text.
    const bool small = !gaps && home && !endpoint;
    line.child(sidebar_icon_slot(style::icon_bytes(remote_home ? "server" : "folder"),
                                 v.theme.muted,
                                 remote_home ? (gaps ? 14.0f : 11.0f) : (small ? 11.0f : 14.0f)));
  }
  Element name = ellipsis_cell().text_color(to_hsla(v.theme.panel_fg));
  if (home && !gaps) {
    name.text_size(px(sidebar_text_size(v, 1))).text_color(to_hsla(v.theme.muted)).font_weight(700);
  } else if (home) {
    name.font_weight(400);
  }
  line.child(std::move(name).child(korvo_ui::text(label)));
  if (place.fold) line.child(render_machine_fold_toggle(v, endpoint));
  row.child(std::move(line));

  if (v.settings.sidebar_workspace_paths) {
    const std::string font = terminal_font_family(v.settings);
    const float size = sidebar_text_size(v, 2);
    Element paths = div().flex().flex_row().gap(rem(0.5f)).min_w_0().child(
        ellipsis_cell()
            .font_family(font)
            .text_size(px(size))
            .text_color(to_hsla(v.theme.muted))
            .child(korvo_ui::text(shown)));
    // Left out when it would repeat the name: a workspace "app" on branch "main" shows the branch,
    // one called "main" does not. The tooltip lists the branch in either case.
    if (ws.branch && !ws.nested && *ws.branch != ws.name) {
      paths.child(div()
                      .flex_none()
                      .whitespace_nowrap()
                      .font_family(font)
                      .text_size(px(size))
                      .text_color(to_hsla(v.theme.branch))
                      .child(korvo_ui::text(*ws.branch)));
    }
    row.child(std::move(paths));
  }

  // The menu's target identifies the machine by its key, while the left press passes the optional
  // endpoint itself to select_session.
  WorkspaceTarget target{key, ws.id, ws.name, ws.cwd, ws.branch, ws.index};
  return std::move(row)
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     bound_listener(v.self, press_workspace_row, SessionPick{endpoint, ws.id}))
      .on_mouse_down(korvo_ui::MouseButton::Right,
                     bound_listener(v.self, open_workspace_row_menu, std::move(target)));
}

// Returns a section in each case, unlike the TOLKA section: with no rows to show it holds a
// skeleton or the empty text.
Element render_workspaces_section(KorvoView& v, const SidebarCells& cells, bool top_gap) {
  Element section = div().flex().flex_col().gap(px(4)).pt(px(top_gap ? 12 : 0));
  section.child(render_sidebar_section_header(
      v, SectionHeaderSpec{
             "korvo-workspaces-toggle", "WORKSPACES", v.sidebar.workspaces_collapsed,
             [](KorvoView& v, korvo_ui::Context& cx) {
               v.sidebar.workspaces_collapsed = !v.sidebar.workspaces_collapsed;
               cx.notify();
             },
             false,
             HeaderAction{"korvo-workspaces-open", style::icon_bytes("plus"), "Open Workspace",
                          [](KorvoView& v, korvo_ui::Context& cx) {
                            open_folder_picker(v, cx);
                          },
                          false}}));
  if (v.sidebar.workspaces_collapsed) return section;

  const bool gaps = v.settings.pane_gaps;
  Element rows = div().flex().flex_col().gap(px(4));
  bool any_row = false;
  bool loading = false;
  for (const auto& endpoint : visible_endpoints(v)) {
    const EndpointLists lists = endpoint_lists(v, endpoint);
    // A missing or unfinished list marks the section as loading, but this matters only if no
    // endpoint yields a row. One machine with workspaces is enough to show rows while another
    // still loads.
    if (lists.workspaces == nullptr || !lists.workspaces_loaded) loading = true;
    if (lists.workspaces == nullptr || lists.workspaces->empty()) continue;
    const auto& workspaces = *lists.workspaces;
    const std::string key = endpoint_key(endpoint);
    const std::string label = endpoint_label(v.machines, endpoint);
    const std::optional<std::string> host = endpoint ? std::optional(label) : std::nullopt;
    const bool expanded = !folded(v, key);
    // The list need not begin with the home workspace, so it is searched for; the first match
    // heads the group.
    auto home = std::ranges::find_if(workspaces, [&](const ShellWorkspace& w) {
      return !w.nested && session_display_name(v, endpoint, w.cwd) == "~";
    });
    any_row = true;
    if (home != workspaces.end()) {
      rows.child(render_sidebar_workspace_row(
          v, endpoint, *home, WorkspaceRowPlace{host, 0, true, expanded && gaps, false}, cells));
    } else {
      // The header takes the highlight when no visible row can: the group is folded, or none of
      // its workspaces is active.
      const bool selected =
          is_current_endpoint(v, endpoint) && (!expanded || !any_active(lists.workspaces));
      rows.child(machine_header(v, endpoint, label, expanded, selected, cells));
    }
    // Comes after the heading row, so a folded group keeps the chevron that opens it again.
    if (!expanded) continue;
    // Without a home workspace this equals size(), which matches no index, so the loop below draws
    // every workspace.
    const std::size_t home_index = static_cast<std::size_t>(home - workspaces.begin());
    // Empty lists were skipped above, so the subtraction cannot wrap. With three workspaces and
    // home at index 2, last drops from 2 to 1 and the guide ends at row 1. The last > 0 test
    // covers a home workspace that is alone.
    std::size_t last = workspaces.size() - 1;  // the group's last row below its header
    if (last == home_index && last > 0) --last;
    for (std::size_t i = 0; i < workspaces.size(); ++i) {
      if (i == home_index) continue;
      const auto& ws = workspaces[i];
      // Without pane gaps the tree is flat: depth 0 gives the children a folder icon in place of
      // guide and connector.
      const std::uint32_t depth = !gaps ? 0 : ws.nested ? 2 : 1;
      rows.child(render_sidebar_workspace_row(
          v, endpoint, ws, WorkspaceRowPlace{host, depth, false, false, i < last}, cells));
    }
  }
  if (!any_row) {
    if (loading) {
      return std::move(section).child(
          render_sidebar_skeleton(v, "korvo-workspaces-skeleton", kWorkspaceSkeleton));
    }
    return std::move(section).child(
        render_sidebar_empty(v, "korvo-workspaces-empty", "No workspaces yet"));
  }
  return std::move(section).child(style::animated_fade("korvo-workspaces-rows", std::move(rows)));
}

}  // namespace korvo::gui::left_sidebar
