// korvo/gui/search/search_test_support.h — the session search in a window for its tests: sessions
// written straight into the window's index.db, rows of a machine counted there, and a window whose
// home folder is an empty temporary one (so that an update of this computer reads nothing else),
// with the page opened as the sidebar's link opens it and keys given to its handler. An update
// of this computer removes the rows of other transcripts from the index: a test writes its rows
// after the first update has ended. Compiled
// once, in search_test_support.cpp.
//   SearchTestWindow w;  write_index(w.f.config_dir(), {indexed("local", "s1", "Fix the login")});
//   w.allow();  w.key("down");  EXPECT_EQ(w.page().selected, 1u);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QSizeF>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_index/model.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::search {
struct SearchPage;
}  // namespace korvo::gui::search

namespace korvo::gui::testing {

// A titled session of `machine` updated at `updated`, in /work/<id> on branch main.
korvo_index::IndexedSession indexed(
    std::string machine, std::string id, std::string title, std::int64_t updated = 1000,
    korvo_index::model::Agent agent = korvo_index::model::Agent::Claude);
// Writes `sessions` (without usage) into the index.db of `config_dir`.
void write_index(const std::filesystem::path& config_dir,
                 const std::vector<korvo_index::IndexedSession>& sessions);
// How many session rows and usage rows of `machine` the index.db of `config_dir` holds.
std::int64_t rows_of(const std::filesystem::path& config_dir, std::string_view machine);

// The wall clock in whole seconds.
std::int64_t unix_now();

struct SearchTestWindow {
  explicit SearchTestWindow(QSizeF size = QSizeF(1200, 900));

  template <class F>
  void run(F step) {
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
    redraw();
  }
  // A frame of the page: no daemon runs for these windows, whose install page would take the
  // main area once a tick has found that out.
  void redraw();
  KorvoView& v() { return *w.view; }
  search::SearchPage& page();
  // The sidebar's korvo-search link.
  void open();
  // open(), then "Allow indexing" with the ticks as they are.
  void allow();
  // The key through the page's handler, then a frame.
  void key(std::string name);
  // Ticks until the index update has ended (its outcome applied), or fails the test.
  void finish_update();
  // A click on the element, then a frame.
  void click(std::string_view id);
  // Types `text` into the search field, one key per character.
  void type(std::string_view text);
  std::string text(std::string_view id) const;
  bool shows(std::string_view id) const;

  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env;
  ShellFixture f;
  RootWindow w;
};

}  // namespace korvo::gui::testing
