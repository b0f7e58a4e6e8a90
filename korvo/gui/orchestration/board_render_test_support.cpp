/*
 * Draws the board in a headless window from plain fields that a test sets, and writes down as text
 * what the board asks of its window. Each frame builds fresh inputs from those fields, so a test
 * changes a field, draws again and then looks at element bounds or at the log. Clicks and drags in
 * the test window reach the listeners, which append one line each in the order they are called.
 * Link moves are also stored in the board's state, since the arrow of a drag is drawn from there.
 */
#include "korvo/gui/orchestration/board_render_test_support.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo_ui/internal/frame.h"

namespace korvo::gui::orchestration::test_support {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

// The render callback keeps `this`, so the fixture has to stay at the same address for as long as
// its window draws.
BoardFixture::BoardFixture() {
  t.set_root_render([this](korvo_ui::Window&) {
    // Entries a test has set are kept and only the missing ones are filled in, with "Any agent"
    // and no workspace row. The list is also cut when tasks are removed, so it has one entry per
    // task in each frame.
    shown.resize(tasks.size(), CardShown{AgentRow{"Any agent", std::nullopt, true}, {}});
    const BoardInputs in{.theme = theme,
                         .ui_size = 13,
                         .now_unix = kNow,
                         .now = t.clock().now(),
                         .reduced_motion = reduced,
                         .tasks = tasks,
                         .machine_tasks = tasks,
                         .links = links,
                         .shown = shown,
                         .selected = selected,
                         .collapsed = &collapsed,
                         .toggled_at = &toggled_at,
                         .menu_options = menu_options};
    return korvo_ui::div().flex().size_full().child(
        render_board(state, in, listeners(), animating));
  });
}

BoardListeners BoardFixture::listeners() {
  return {
      .card_click = [this](const std::string& id) { log.push_back("click " + id); },
      .fold_click = [this](const std::string& id) { log.push_back("fold " + id); },
      .menu_row_click =
          [this](const std::string& id, CardMenuKind kind) {
            log.push_back(fmt::format("menu {} {}", id,
                                      kind == CardMenuKind::Agent ? "agent" : "workspace"));
          },
      .pick =
          [this](const std::string& id, CardMenuKind, std::optional<std::string> value) {
            // A choice without a value, such as "Any agent", is logged as "none": "pick T none".
            log.push_back(fmt::format("pick {} {}", id, value.value_or("none")));
          },
      .menu_press_out = [this](bool on_opener) { log.push_back(on_opener ? "out opener" : "out"); },
      .link_drop =
          [this](const LinkDrag& drag, const std::string& onto) {
            log.push_back(fmt::format("drop {} {} {}", drag.task, drag.from_out, onto));
          },
      .cut = [this](const std::string& from,
                    const std::string& to) { log.push_back("cut " + from + " " + to); },
      .card_move = [this](const std::string& id, float x,
                          float y) { log.push_back(fmt::format("move {} {} {}", id, x, y)); },
      .link_move =
          [this](const LinkDrag& drag, float x, float y) {
            // Of these listeners only this one changes the board's state. `release` just logs, so
            // the pending arrow is still drawn after the button goes up.
            state.link_source = drag.task;
            state.link_pointer = {x, y};
            state.link_from_out = drag.from_out;
            log.push_back(fmt::format("link {} {} {}", drag.task, x, y));
          },
      .release = [this] { log.push_back("release"); },
  };
}

void BoardFixture::place(const std::string& id, float x, float y) { state.positions[id] = {x, y}; }

// An id that is not in the frame gives an empty rectangle instead of ending the test; `has` tells
// a missing element from an empty one.
QRectF BoardFixture::bounds(std::string_view id) const { return t.bounds(id).value_or(QRectF()); }

bool BoardFixture::has(std::string_view id) const { return t.bounds(id).has_value(); }

std::vector<std::string> BoardFixture::ids_starting(std::string_view prefix) const {
  std::vector<std::string> out;
  // The nodes are taken in frame order, unsorted, because tests read the drawing order from the
  // result. Ids ending in "-outline" are left out, so they do not add entries to lists that are
  // compared exactly.
  for (const auto& n : t.window().frame().nodes) {
    if (n.element != nullptr && n.element->element_id().starts_with(prefix) &&
        !n.element->element_id().ends_with("-outline")) {
      out.push_back(n.element->element_id());
    }
  }
  return out;
}

bool BoardFixture::logged(std::string_view line) const {
  return std::ranges::find(log, line) != log.end();
}

// The update time is fixed relative to the `kNow` that the inputs use as wall clock, so the age
// shown is two minutes whenever the test runs.
Task board_task(std::string id, std::optional<TaskStatus> status) {
  return Task{.id = std::move(id), .title = "Work", .status = status, .updated = kNow - 120};
}

}  // namespace korvo::gui::orchestration::test_support
