// korvo/gui/diff/changes_rows.h — the Changes view's rows, notes and send panel inside a main
// window: this frame's inputs read from the view (its state, theme, code font, note field and
// agents), and the commands their listeners give run on the view through a weak handle (the
// state steps of korvo/gui/diff/row_clicks.h, then the window's note and send commands).
//   auto rows = changes_rows(view, window);
//   list = korvo_ui::list(state, [rows](std::size_t i, Window&) { return rows->display_row(i); });
#pragma once

#include <cstddef>
#include <memory>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::diff {

// One frame's inputs over the display list the page's upkeep keeps. Holds that list and the
// agents' order; the listeners it hands out outlive it and reach the view only while it lives.
class ChangesRows {
 public:
  ChangesRows(KorvoView& view, korvo_ui::Window& window);
  ChangesRows(const ChangesRows&) = delete;
  ChangesRows& operator=(const ChangesRows&) = delete;

  const diff::DiffViewInputs& inputs() const { return in_; }
  std::size_t count() const { return shown_->rows.size(); }
  // The display list's entry `index` (diff::render_display_row).
  korvo_ui::Element display_row(std::size_t index) const;
  // The send panel, an empty element while no send is pending.
  korvo_ui::Element send_panel() const;

 private:
  std::shared_ptr<const diff_model::DisplayList> shown_;
  std::vector<std::size_t> order_;
  std::unique_ptr<style::InputView> field_;
  diff::DiffViewInputs in_;
};

std::shared_ptr<const ChangesRows> changes_rows(KorvoView& view, korvo_ui::Window& window);

// Runs one command of the rows, notes or send panel on the view, then redraws.
void run_diff_command(KorvoView& view, korvo_ui::Context& cx, const diff::DiffCommand& command);

}  // namespace korvo::gui::diff
