/*
 * Puts the Files tab's real rendering into a test column, where tests look elements up by id and
 * reach the view through `w.act`. Each lookup draws the column first, so it sees the state left by
 * the latest action. RealRoot builds on this with folders on disk, and points the scripted tree at
 * them before asking for a refresh.
 */
#include "korvo/gui/files/files_tab_test_support.h"

#include <QtCore/QSizeF>

#include <algorithm>
#include <fstream>

#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

namespace fs = std::filesystem;

// `menus` is declared ahead of `w`, and `w` ahead of `column`, so each exists by the time the next
// initializer uses it.
TabHost::TabHost(float width, float height)
    : w([this](AppPorts& ports) { ports.context_menus = menus; }),
      column(w.f.ui(), QSizeF(width, height)) {
  w.act([this](KorvoView& v, korvo_ui::Context&) { v.desktop = desktop; });
  column.set_root_render([this](korvo_ui::Window& win) {
    return korvo_ui::div().size_full().child(files::render_files_tab(*w.view, win));
  });
}

void TabHost::set_font(float u) {
  w.act([u](KorvoView& v, korvo_ui::Context&) { v.settings.ui_font_size = u; });
}

QRectF TabHost::bounds(std::string_view id) {
  column.draw();
  auto b = column.bounds(id);
  return b ? *b : QRectF();
}

std::string TabHost::text(std::string_view id) {
  column.draw();
  return column.text(id).value_or("<none>");
}

// A rectangle is null when its width and height are both zero, so an element laid out with no size
// counts as not shown.
bool TabHost::shown(std::string_view id) { return !bounds(id).isNull(); }

std::size_t TabHost::count_requests(std::string_view method) {
  const auto all = w.file_requests();
  return std::count_if(all.begin(), all.end(),
                       [&](const std::string& r) { return r.starts_with(method); });
}

RealRoot::RealRoot() {
  fs::create_directories(root / "src");
  fs::create_directories(dir.path() / "in");
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
    // The temporary stream closes at the end of the statement, so each file is complete, with its
    // own name as content.
    std::ofstream(dir.path() / "in" / name) << name;
  }
  w.script->set_tree_under(root.string());
  w.act([](KorvoView& v, korvo_ui::Context&) { v.layout_motion.open = false; });
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_refresh(v, cx, files::RefreshPlain{}); });
}

fs::path RealRoot::in(const char* name) const { return dir.path() / "in" / name; }

bool RealRoot::landed(const fs::path& where) {
  return w.drain_until([&](FilesWindow&) { return fs::exists(where); });
}

}  // namespace korvo::gui::testing
