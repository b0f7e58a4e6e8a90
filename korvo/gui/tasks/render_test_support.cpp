/*
 * Gives the page's tests a fixture that draws the real page in a test window. Its root render
 * function rebuilds the inputs, listeners and fills from the fixture's fields, so a test changes a
 * field and draws. The listeners turn clicks into words in `requests.log`, and the helpers read
 * the last frame drawn.
 */
#include "korvo/gui/tasks/render_test_support.h"

#include <chrono>
#include <utility>

#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::tasks::testing {

// Updated 30 seconds before the fixture's clock, which a row shows as "now".
Task task(std::string id, std::optional<TaskStatus> status, std::string title) {
  return Task{.id = std::move(id), .title = std::move(title), .status = status,
              .updated = kNow - 30};
}

PageFixture::PageFixture() {
  // Captures `this`, so the fixture must stay at one address while it draws.
  t.set_root_render([this](korvo_ui::Window&) {
    const PageInputs in{.theme = theme,
                        .ui_size = ui_size,
                        .terminal_font = "DejaVu Sans Mono",
                        .now_unix = kNow,
                        .now = t.clock().now(),
                        .energy = energy,
                        .board = board,
                        .loading = loading,
                        .tasks = tasks,
                        .machine_tasks = tasks,
                        .workspaces = workspaces};
    // A member of the fixture, so the reference stays valid in click handlers that run after this
    // function has returned.
    auto& log = requests.log;
    PageListeners on{
        .set_filter = [&log](TaskFilter f) { log.push_back("filter " + std::string(filter_label(f))); },
        .toggle_group =
            [&log](TaskStatus s) { log.push_back("group " + std::string(status_word(s))); },
        .row_click = [&log](const std::string& id) { log.push_back("row " + id); },
        .new_task = [&log] { log.push_back("new"); },
        .run_op =
            [&log](const std::string& id, TaskOp op) {
              log.push_back("op " + std::string(jobs::task_op_word(op)) + " " + id);
            },
        .delete_click = [&log](const std::string& id) { log.push_back("delete " + id); },
        .close_detail = [&log] { log.push_back("close"); },
    };
    // Made anew on each render, because render_page moves the fills out.
    PageSlots fills;
    if (compose_slot) fills.compose = korvo_ui::div().id("test-compose").size_full();
    return korvo_ui::div().size_full().child(
        render_page(page, in, on, std::move(fills), animating));
  });
}

// The first draw lets the page see the changed state and start its spring; the second, a second
// later, shows it at rest.
void PageFixture::settle() {
  t.draw();
  t.advance(std::chrono::seconds(1));
  t.draw();
}

bool PageFixture::shows(const std::string& text) const {
  return style::internal::text_node(t.window(), text) != nullptr;
}

float PageFixture::width_of(std::string_view id) const {
  auto b = t.bounds(id);
  // A missing element gives -1, which no real width can equal.
  return b ? static_cast<float>(b->width()) : -1.0f;
}

std::vector<std::string> PageFixture::ids_starting(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& n : t.window().frame().nodes) {
    // Some nodes have no element, and so no id to read.
    if (n.element == nullptr) continue;
    const std::string& id = n.element->element_id();
    if (id.starts_with(prefix)) out.push_back(id);
  }
  return out;
}

}  // namespace korvo::gui::tasks::testing
