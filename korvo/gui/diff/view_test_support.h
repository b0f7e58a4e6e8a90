// korvo/gui/diff/view_test_support.h — a test window that draws the Changes view's rows, notes
// and send panel from a state the test owns, on an opaque black page in a theme of pure colours,
// and runs their commands as the window does for the state steps (recording every command); and
// the diff of changed lines that the rows' tests draw. Compiled once, in view_test_support.cpp.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::diff::testing {

style::Theme pure_theme();

// `src` painted over an opaque `dst`, as 8-bit channels.
QColor over(QColor dst, style::Rgba src);

bool near(QColor a, QColor b);

const char* command_name(const DiffCommand& c);

// Every entry of the display list, in a column.
korvo_ui::Element all_rows(const DiffViewInputs& in);

// Rows: 0 the header; 1–3 context 1–3; 4 the deletion of old 4; 5 the addition of new 4;
// 6–12 context 5–11.
DiffState changed_lines();

struct ViewWindow {
  explicit ViewWindow(DiffState s, QSizeF size = QSizeF(600, 600));
  ~ViewWindow();

  CodeFont font() const;

  // As the window runs them: the state steps here, the rest only recorded.
  DiffCommandSink sink();

  QColor pixel(QPointF p);
  // A point near the right end of an element, where no text is.
  QPointF right_end(std::string_view id);

  korvo_ui::TestWindow t;
  DiffState state;
  style::Theme theme = pure_theme();
  float ui_size = 13;
  bool split = false;
  style::InputView* field = nullptr;
  std::vector<korvo_client::control::AgentInfo> agents;
  std::vector<std::size_t> agent_order;
  std::optional<std::string> active_workspace;
  diff_model::DisplayList shown;
  // The page's body; the display list's rows by default.
  std::function<korvo_ui::Element(const DiffViewInputs&)> body = all_rows;
  std::vector<std::string> commands;
  int outer_presses = 0;
};

}  // namespace korvo::gui::diff::testing
