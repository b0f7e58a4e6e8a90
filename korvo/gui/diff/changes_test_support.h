// korvo/gui/diff/changes_test_support.h — a window whose Changes view is on show, with the
// scripted daemon (changes_daemon_script.h) on the window's real request socket. Its members are
// compiled once, in changes_test_support.cpp.
//   ChangesWindow w;  w.daemon.set(files_list("/w", ...), Json::array(), two_hunks());
//   w.load();  w.keys({"c", "enter"});  EXPECT_EQ(w.daemon.params_of("diff.note.add"), ...);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/diff/changes_daemon_script.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_ui/events.h"

namespace korvo::gui::diff_model {
struct DiffState;
}  // namespace korvo::gui::diff_model

namespace korvo::gui::testing {

// Agents A (workspace x) and B (workspace y, named by its folder /srv/app/), with y active.
void two_agents(KorvoView& v);

struct ChangesWindow {
  ChangesWindow();
  ~ChangesWindow();

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  void key(std::string name, std::string text = {}, korvo_ui::Modifiers held = {});
  void keys(const std::vector<std::string_view>& names);
  void type_note(std::string_view text);
  // Ticks until `done` holds; a test failure when it never does.
  void tick_until(const std::function<bool(KorvoView&)>& done);
  // Ticks until no worker of the view is outstanding.
  void settle();
  // The next upkeep fetches the list again.
  void refetch();
  // The list, its notes and the selected file's diff loaded.
  void load();
  diff_model::DiffState& changes();
  std::vector<std::string> toasts();
  bool toasted(std::string_view text);

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  ChangesDaemon daemon;
};

}  // namespace korvo::gui::testing
