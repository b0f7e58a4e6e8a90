// testing/fake_dasko/live/live_screen.cpp — the session's side of the session protocol: the
// composed screen, the workspace list and sidebar layout a window shows, the grid size it
// reports, and its keys, pastes and pointer.
#include "testing/fake_dasko/live/live_session.h"

#include <fmt/format.h>

#include "testing/fake_dasko/live/compose.h"
#include "testing/fake_dasko/live/git_head.h"
#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace frame = korvo_protocol::frame;

// The marker before each workspace in the daemon's list, and its colour (the frame's coding).
constexpr std::string_view kWorkspaceDot = "●";
constexpr std::uint32_t kWorkspaceDotColor = (2u << 24) | 0x7aa2f7;

// The boxes of the tab's panes in `area`; the zoomed pane alone takes all of it.
std::vector<PlacedPane> boxes_of(const TabRecord& tab, Box area) {
  // A zoomed tab yields one box, for its focused pane. The others have no box until the zoom ends,
  // so relayout() leaves their size alone and mouse() cannot hit them.
  if (tab.zoomed) return {PlacedPane{tab.focused, area}};
  return tab.layout.place(area);
}

}  // namespace

// Goes through the tabs of every workspace, not just the active one, so programs in the background
// already have the right size when focus_workspace() shows them without a new layout.
void LiveSession::relayout() {
  const std::uint16_t band = state_.sidebars.left_visible ? state_.sidebars.left_width : 0;
  const Box area = pane_area(columns_, rows_, band);
  for (const auto& workspace : state_.workspaces) {
    for (const auto& tab : workspace.tabs) {
      for (const auto& placed : boxes_of(tab, area)) {
        const auto it = running_.find(placed.pane);
        // A pane in the layout may have no program yet: start() lays out once before it spawns and
        // again after.
        if (it == running_.end()) continue;
        const Box inside = pane_interior(placed.box);
        // A very small box can leave no room inside its border; the terminal and the program still
        // get at least one row and one column.
        const std::uint16_t rows = std::max<std::uint16_t>(inside.height, 1);
        const std::uint16_t cols = std::max<std::uint16_t>(inside.width, 1);
        Terminal& term = it->second.terminal;
        // Only a real change of size goes further, so callers may run relayout() freely. The
        // terminal and the child then get the same numbers, or the program would draw for another
        // grid than the one kept here.
        if (term.rows() == rows && term.columns() == cols) continue;
        term.resize(rows, cols);
        it->second.child.resize(rows, cols);
      }
    }
  }
  // Counted even when no terminal changed size, because the boxes or the band around them may have
  // moved.
  ++revisions_.screen;
}

// Collects a snapshot and a box for each pane of the active tab and leaves the drawing to
// compose(). Without an active tab the plan holds only the size, the band and the status text.
frame::FrameData LiveSession::compose_active() {
  ScreenPlan plan;
  plan.width = columns_;
  plan.height = rows_;
  plan.band = state_.sidebars.left_visible ? state_.sidebars.left_width : 0;
  plan.status = status_text();
  std::vector<frame::FrameData> screens;  // kept alive while composing
  if (const WorkspaceRecord* workspace = state_.active();
      workspace && workspace->active_tab < workspace->tabs.size()) {
    const TabRecord& tab = workspace->tabs[workspace->active_tab];
    const auto placed = boxes_of(tab, pane_area(columns_, rows_, plan.band));
    // The plan keeps pointers into `screens`. Reserving all slots first means no push_back moves
    // the frames, which would leave the earlier pointers dangling.
    screens.reserve(placed.size());
    for (const auto& p : placed) {
      const Terminal* term = terminal(p.pane);
      // A pane without a terminal gets an empty frame, so its box still has a place in the plan.
      screens.push_back(term ? term->snapshot() : frame::FrameData{});
      plan.panes.push_back(ComposedPane{p.box, &screens.back(), p.pane == tab.focused});
    }
    plan.zoomed = tab.zoomed;
  }
  return compose(plan);
}

std::string LiveSession::status_text() {
  const WorkspaceRecord* workspace = state_.active();
  if (!workspace) return fmt::format(" {} · no workspace", options_.session);
  // active_tab counts from 0 and the text from 1: session "work" on the first of two tabs of "app"
  // reads " work · app · tab 1 of 2".
  return fmt::format(" {} · {} · tab {} of {}", options_.session, workspace->name,
                     workspace->active_tab + 1, workspace->tabs.size());
}

std::vector<korvo_client::ShellWorkspace> LiveSession::shell_workspaces() {
  std::vector<korvo_client::ShellWorkspace> out;
  for (const auto& w : state_.workspaces) {
    korvo_client::ShellWorkspace s;
    s.dot = std::string(kWorkspaceDot);
    s.dot_color = kWorkspaceDotColor;
    s.id = w.id;
    s.index = w.index;
    s.name = w.name;
    s.cwd = w.cwd.string();
    // Read again on each call, but update_since() calls this only when the workspaces revision
    // moved, so a branch switch alone does not reach a window.
    s.branch = head_branch(w.cwd);
    s.active = w.id == state_.active_workspace;
    s.selected = s.active;
    out.push_back(std::move(s));
  }
  return out;
}

// The reader keeps `now` and passes it in next time. The session counts from 1, so a reader that
// starts with zeros gets all three parts.
SessionUpdate LiveSession::update_since(const Revisions& seen) {
  SessionUpdate update;
  update.now = revisions_;
  if (seen.sidebars != revisions_.sidebars) {
    korvo_client::ShellSidebars sidebars;
    // This is the layout's own number, which adopt_sidebars() compares. revisions_.sidebars only
    // tells readers that something changed; the two count separately.
    sidebars.revision = state_.sidebars.revision;
    sidebars.layout.left.visible = state_.sidebars.left_visible;
    sidebars.layout.left.width = state_.sidebars.left_width;
    update.sidebars = std::move(sidebars);
  }
  if (seen.workspaces != revisions_.workspaces) update.workspaces = shell_workspaces();
  if (seen.screen != revisions_.screen) update.screen = compose_active();
  return update;
}

void LiveSession::resize(std::uint16_t columns, std::uint16_t rows) {
  // A zero size keeps the last grid, and an unchanged one causes no new screen.
  if (columns == 0 || rows == 0 || (columns == columns_ && rows == rows_)) return;
  columns_ = columns;
  rows_ = rows;
  relayout();
}

namespace {

std::string focused_pane_of(SessionState& state) {
  const WorkspaceRecord* workspace = state.active();
  if (!workspace || workspace->active_tab >= workspace->tabs.size()) return {};
  return workspace->tabs[workspace->active_tab].focused;
}

}  // namespace

// The terminal turns the key into the bytes for the program, and those are written to the child.
// Nothing is drawn here for the typed text itself.
void LiveSession::key(const korvo_client::KeyInput& input) {
  const auto it = running_.find(focused_pane_of(state_));
  if (it == running_.end()) return;
  Terminal& term = it->second.terminal;
  const std::size_t view = term.view_offset();
  term.key(input);
  it->second.child.write(term.take_output());
  // The key may have moved the view in the history. That changes the screen without any output
  // from the program, so it is counted here.
  if (term.view_offset() != view) changed_screen();
}

void LiveSession::paste(std::string_view text) {
  const auto it = running_.find(focused_pane_of(state_));
  if (it == running_.end()) return;
  Terminal& term = it->second.terminal;
  const std::size_t view = term.view_offset();
  term.paste(text);
  it->second.child.write(term.take_output());
  if (term.view_offset() != view) changed_screen();
}

// With no drag held, only a left press on a divider of an unzoomed tab starts one. While one is
// held, drags and the release belong to it, and other reports, such as the wheel, go on to the
// panes. True tells mouse() to stop.
bool LiveSession::drag_divider(TabRecord& tab, Box area, const korvo_client::MouseInput& input) {
  using Kind = korvo_client::MouseKind::Kind;
  const Kind kind = input.kind.kind;
  if (!divider_drag_) {
    if (kind != Kind::Down || input.kind.button != korvo_client::MouseButton::Left || tab.zoomed) {
      return false;
    }
    auto divider = tab.layout.divider_at(area, input.column, input.row);
    if (!divider) return false;
    const int from = divider->axis == SplitAxis::Columns ? input.column : input.row;
    divider_drag_ = DividerDrag{tab.id, *std::move(divider), from};
    return true;
  }
  if (kind != Kind::Drag && kind != Kind::Up) return false;
  // A copy, because the release clears divider_drag_ and the lines below still need its values.
  const DividerDrag drag = *divider_drag_;
  if (kind == Kind::Up) divider_drag_.reset();
  // Another tab became active during the drag: the report is used up without moving anything, so
  // no pane there receives the rest of the drag.
  if (drag.tab != tab.id) return true;
  // The divider follows the pointer cell by cell from where it was taken.
  const int at = drag.divider.axis == SplitAxis::Columns ? input.column : input.row;
  // Reckoned from the press, not from the last report, so steps do not add up errors. With `first`
  // 40, taken at column 72 and now at 75, the new value is 40 + 75 - 72 = 43.
  if (tab.layout.resize_split(drag.divider.path, drag.divider.first + at - drag.from,
                              drag.divider.whole)) {
    relayout();
    changed_state();
  }
  return true;
}

void LiveSession::mouse(const korvo_client::MouseInput& input) {
  WorkspaceRecord* workspace = state_.active();
  if (!workspace || workspace->active_tab >= workspace->tabs.size()) return;
  TabRecord& tab = workspace->tabs[workspace->active_tab];
  const std::uint16_t band = state_.sidebars.left_visible ? state_.sidebars.left_width : 0;
  const Box area = pane_area(columns_, rows_, band);
  // Asked before the panes, so a press that takes a divider neither focuses a pane nor reaches a
  // program.
  if (drag_divider(tab, area, input)) return;
  for (const auto& placed : boxes_of(tab, area)) {
    const Box& b = placed.box;
    if (input.column < b.x || input.column >= b.x + b.width || input.row < b.y ||
        input.row >= b.y + b.height) {
      continue;
    }
    // The press that moves the focus is also passed on to the program below.
    if (input.kind.kind == korvo_client::MouseKind::Kind::Down && tab.focused != placed.pane) {
      (void)focus_pane(placed.pane);
    }
    const auto it = running_.find(placed.pane);
    if (it == running_.end()) return;
    const Box inside = pane_interior(b);
    korvo_client::MouseInput local = input;
    // Counts from the pane's inside and pulls border cells to the nearest inner one. With inside.x
    // 33 and width 66, column 40 becomes 7 and column 32 becomes 0. The inner max keeps the upper
    // bound at 0 for an empty inside, as clamp needs.
    local.column = static_cast<std::uint16_t>(
        std::clamp<int>(input.column - inside.x, 0, std::max<int>(inside.width - 1, 0)));
    local.row = static_cast<std::uint16_t>(
        std::clamp<int>(input.row - inside.y, 0, std::max<int>(inside.height - 1, 0)));
    Terminal& term = it->second.terminal;
    const std::size_t view = term.view_offset();
    if (term.mouse(local)) it->second.child.write(term.take_output());
    if (term.view_offset() != view) changed_screen();
    return;
  }
}

void LiveSession::adopt_sidebars(const korvo_client::ShellSidebars& sidebars) {
  // An equal or older revision is dropped, so a late layout cannot undo a newer one.
  if (sidebars.revision <= state_.sidebars.revision) return;
  state_.sidebars.revision = sidebars.revision;
  state_.sidebars.left_visible = sidebars.layout.left.visible;
  // A width of 0 keeps the last known width.
  if (sidebars.layout.left.width > 0) state_.sidebars.left_width = sidebars.layout.left.width;
  ++revisions_.sidebars;
  relayout();
  changed_state();
}

void LiveSession::focus_workspace(std::string_view id) {
  // An unknown id or the workspace already active publishes no event and changes no revision.
  if (!state_.workspace(id) || state_.active_workspace == id) return;
  state_.active_workspace = std::string(id);
  events_.publish("workspace.focused", json_object({{"workspace_id", std::string(id)}}));
  changed_workspaces();
}

}  // namespace korvo_testing::fake_dasko::live
