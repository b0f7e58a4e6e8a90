/*
 * Draws the Changes page of a complete main window alone in a second test window, so a test sets
 * the page's width directly. The queries draw a frame before they look, so they see state changed
 * just before; run() hands a command to the view without a click.
 */
#include "korvo/gui/diff/changes_page_test_support.h"

#include <QtCore/QSizeF>

#include "korvo/gui/diff/changes_page.h"
#include "korvo/gui/diff/changes_rows.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

ChangesPageWindow::ChangesPageWindow(float width)
    : root(f, QSizeF(1200, 800)), page(f.ui(), QSizeF(width, 600)) {
  // The callback keeps `this`, so the object must stay where it was constructed.
  page.set_root_render([this](korvo_ui::Window& w) {
    return diff::render_diff(*root.view, w, static_cast<float>(w.size().width()));
  });
}

KorvoView& ChangesPageWindow::view() { return *root.view; }

diff_model::DiffState& ChangesPageWindow::changes() {
  return view().pages.get<diff::ChangesView>().diff;
}

bool ChangesPageWindow::shows(const std::string& text) {
  page.draw();
  return style::internal::text_node(page.window(), text) != nullptr;
}

bool ChangesPageWindow::has(std::string_view id) {
  page.draw();
  return page.bounds(id).has_value();
}

void ChangesPageWindow::run(const diff::DiffCommand& command) {
  root.view.update([&](KorvoView& v, korvo_ui::Context& cx) { run_diff_command(v, cx, command); });
}

}  // namespace korvo::gui::testing
