// korvo/gui/tasks/render_test_support.h — the tasks page's render tests: a test window that draws
// the page from a state and a task list the test owns, records the clicks' requests, and finds
// texts in the last frame.
#pragma once

#include <QtCore/QRectF>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tasks/page_render.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::tasks::testing {

// 2026-03-05 09:30:00 UTC.
inline constexpr std::uint64_t kNow = 1772703000;

struct Requests {
  std::vector<std::string> log;  // "filter Active", "group running", "row t1", "new", "op Start t1"
};

inline Task task(std::string id, std::optional<TaskStatus> status, std::string title = "Work") {
  return Task{.id = std::move(id), .title = std::move(title), .status = status,
              .updated = kNow - 30};
}

struct PageFixture {
  mutable korvo_ui::TestWindow t{QSizeF(1400, 900)};
  style::Theme theme = style::default_theme();
  TasksPageState page;
  std::vector<Task> tasks;
  std::vector<korvo_client::ShellWorkspace> workspaces;
  float ui_size = 13;
  bool board = false;
  bool loading = false;
  bool energy = false;
  bool animating = false;
  bool compose_slot = false;
  Requests requests;

  PageFixture() {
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
      PageSlots fills;
      if (compose_slot) fills.compose = korvo_ui::div().id("test-compose").size_full();
      return korvo_ui::div().size_full().child(
          render_page(page, in, on, std::move(fills), animating));
    });
  }

  // Draws, then lets the side pane's spring settle.
  void settle() {
    t.draw();
    t.advance(std::chrono::seconds(1));
    t.draw();
  }

  bool shows(const std::string& text) const {
    return style::internal::text_node(t.window(), text) != nullptr;
  }
  float width_of(std::string_view id) const {
    auto b = t.bounds(id);
    return b ? static_cast<float>(b->width()) : -1.0f;
  }
  // The ids of the frame that start with `prefix`, in tree order.
  std::vector<std::string> ids_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& n : t.window().frame().nodes) {
      if (n.element == nullptr) continue;
      const std::string& id = n.element->element_id();
      if (id.starts_with(prefix)) out.push_back(id);
    }
    return out;
  }
};

}  // namespace korvo::gui::tasks::testing
