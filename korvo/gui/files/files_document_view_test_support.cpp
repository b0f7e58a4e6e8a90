/*
 * Runs the Files tab's document view in a test window over real files. SetUp connects the two
 * halves: the window `w` holds the state and applies the workers' answers, and `shown` paints
 * render_files_document from that state. Helpers that change something draw afterwards, since has
 * and text_of read the last painted frame; a test that changes state directly has to draw by
 * itself.
 */
#include "korvo/gui/files/files_document_view_test_support.h"

#include <QtCore/QSizeF>

#include <filesystem>
#include <variant>

#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::testing {
namespace {

void doc_real_neighbours(AppPorts& ports) {
  ports.files_neighbours = AppPorts::inert().files_neighbours;
}

}  // namespace

// `shown` is built from `w`, so `w` must stay declared before it in the class.
FilesDocView::FilesDocView() : w(doc_real_neighbours), shown(w.f.ui(), QSizeF(900, 500)) {}

FilesDocView::~FilesDocView() = default;

void FilesDocView::SetUp() {
  // Resolves symbolic links in the temporary folder's path, so paths built from root_ are in their
  // resolved form.
  root_ = std::filesystem::canonical(dir_.path()).string();
  w.script->set_tree_under(root_);
  w.act([](KorvoView& v, korvo_ui::Context&) {
    v.settings.ui_font_size = 13;
    v.layout_motion.window_width = 2000;
    v.layout_motion.expanded_width = 1500;
  });
  shown.set_root_render([this](korvo_ui::Window& win) {
    return korvo_ui::div().size_full().child(files::render_files_document(*w.view, win));
  });
}

void FilesDocView::open(const std::string& name, const std::string& bytes) {
  const std::string path = root_ + "/" + name;
  korvo_testing::write_file(path, bytes);
  open_path(path);
}

void FilesDocView::open_path(const std::string& path) {
  w.act([&](KorvoView& v, korvo_ui::Context& cx) { files::files_show_doc(v, cx, path); });
  // Any answer ends the wait, a failed read included. Tests must not call this over unsaved text:
  // files_show_doc would stop at its question and the old document would satisfy the wait.
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) {
    return w.tab().doc && !std::holds_alternative<files::DocLoading>(w.tab().doc->content);
  }));
  shown.draw();
}

void FilesDocView::type_text(const std::string& text) {
  w.view->pages.get<files::FilesWindow>().editor.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  shown.draw();
}

bool FilesDocView::has(std::string_view id) { return shown.bounds(id).has_value(); }

std::string FilesDocView::text_of(std::string_view id) {
  return shown.text(id).value_or("<none>");
}

void FilesDocView::click(std::string_view id) {
  shown.click(id);
  shown.draw();
}

// Needs an open document; tests that expect none look at w.tab().doc instead.
files::OpenDoc& FilesDocView::doc() { return *w.tab().doc; }

}  // namespace korvo::gui::testing
