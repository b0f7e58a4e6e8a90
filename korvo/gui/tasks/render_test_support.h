// korvo/gui/tasks/render_test_support.h — the tasks page's render tests: a test window that draws
// the page from a state and a task list the test owns, records the clicks' requests, and finds
// texts in the last frame. Compiled once, in render_test_support.cpp: its root render and
// listeners weighed on each test file.
#pragma once

#include <QtCore/QRectF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tasks/page_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tasks::testing {

// 2026-03-05 09:30:00 UTC.
inline constexpr std::uint64_t kNow = 1772703000;

struct Requests {
  std::vector<std::string> log;  // "filter Active", "group running", "row t1", "new", "op Start t1"
};

// A task updated 30 s before kNow.
Task task(std::string id, std::optional<TaskStatus> status, std::string title = "Work");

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

  PageFixture();

  // Draws, then lets the side pane's spring settle.
  void settle();

  bool shows(const std::string& text) const;
  float width_of(std::string_view id) const;
  // The ids of the frame that start with `prefix`, in tree order.
  std::vector<std::string> ids_starting(std::string_view prefix) const;
};

}  // namespace korvo::gui::tasks::testing
