// korvo/gui/diff/changes_page_test_support.h — the Changes page of a main window drawn alone in
// a test window, for the page's tests: what it shows, and the page's commands run on the window.
// Its members are compiled once, in changes_page_test_support.cpp.
//   ChangesPageWindow w(600);  w.changes() = state_with(...);
//   EXPECT_TRUE(w.has("korvo-diff-files"));
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::diff_model {
struct DiffState;
}  // namespace korvo::gui::diff_model

namespace korvo::gui::testing {

// The window's Changes page drawn alone in a test window `width` px wide.
struct ChangesPageWindow {
  explicit ChangesPageWindow(float width = 700);

  KorvoView& view();
  diff_model::DiffState& changes();
  // Whether a frame of the page shows `text` / an element `id`.
  bool shows(const std::string& text);
  bool has(std::string_view id);
  void run(const diff::DiffCommand& command);

  ShellFixture f;
  RootWindow root;
  korvo_ui::TestWindow page;
};

}  // namespace korvo::gui::testing
