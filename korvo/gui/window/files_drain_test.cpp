// The Files tab's pump step against a daemon on a real socket: the first refresh, the folded sets
// saved through the window's settings, and a refused thread.
#include "korvo/gui/window/files_drain.h"

#include <gtest/gtest.h>

#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using testing::ShellFixture;

// Answers files.tree with a fixed listing of /w, an expanded src with a.txt under it, and any
// other method with a null result. Both rows count as visible until src is folded.
Reply answer(const korvo_testing::Request& r) {
  if (r.method == "files.tree") {
    return Reply::result(korvo_client::parse_json(R"({"root":"/w","rows":[
        {"path":"/w/src","name":"src","depth":0,"dir":true,"expanded":true},
        {"path":"/w/src/a.txt","name":"a.txt","depth":1,"dir":false,"expanded":false}]})")
                             .value());
  }
  return Reply::result(nullptr);
}

// The socket's folder must exist before the server binds it.
std::filesystem::path prepared(std::filesystem::path socket) {
  std::filesystem::create_directories(socket.parent_path());
  return socket;
}

// The members depend on their order: the view comes from the fixture, and the daemon binds the
// socket whose path the view gives, so it is built last and goes away first.
struct FilesWindow {
  FilesWindow() : view(f.open_window()), daemon(prepared(view->api_socket()), answer) {
    view.update([](KorvoView& v, korvo_ui::Context&) {
      v.layout_motion.open = true;
      v.right_sidebar.tab = RightSidebarTab::Files;
    });
  }
  files::FilesTab& tab() { return view->pages.files.tab; }
  bool drain() {
    return view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return files_drain_results(v, cx); });
  }
  // Waits for both a tree and no refresh in flight, as one alone may hold midway. After 500 rounds
  // of 5 ms, about 2.5 s of sleep, it returns without a word, so the caller must check the tree
  // itself.
  void drain_until_loaded() {
    for (int i = 0; i < 500 && !(tab().tree && tab().refreshes_pending == 0); ++i) {
      drain();
      std::this_thread::sleep_for(5ms);
    }
  }

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  JsonLineServer daemon;
};

TEST(FilesDrain, TheFirstPumpLoadsTheTreeOfTheWindowsMachineAndSavesAFold) {
  FilesWindow w;
  w.drain_until_loaded();
  ASSERT_TRUE(w.tab().tree) << w.tab().tree_error.value_or("");
  EXPECT_EQ(w.tab().machine, files::Machine{});
  EXPECT_EQ(w.tab().visible.size(), 2u);
  EXPECT_FALSE(w.drain());  // the next poll is not due yet

  // The fold is made by hand as a set of folder paths plus the dirty flag; the drain after it
  // carries the set into the settings.
  w.tab().folded = {"/w/src"};
  w.tab().folded_dirty = true;
  w.tab().update_visible_rows();
  w.drain();
  // Folds are kept by machine, then by root, so the same path under another root would be a
  // separate entry. Both the window's own copy and the shared settings must hold the result.
  const settings::FilesFolded want = {{"local", {{"/w", {"/w/src"}}}}};
  EXPECT_EQ(w.view->settings.files_folded, want);
  EXPECT_EQ(w.view->shared_settings.get().files_folded, want);
}

TEST(FilesDrain, ARefusedThreadToastsAndTakesTheRefreshBack) {
  FilesWindow w;
  {
    // The refusal covers the one drain in this block, and threads may start again before the
    // window is torn down.
    jobs::RefuseThreadsForTesting refuse;
    w.drain();
  }
  // A refresh whose thread did not start has no answer to count it down, so the drain must take it
  // back; otherwise the count would stay above zero.
  EXPECT_EQ(w.tab().refreshes_pending, 0u);
  ASSERT_EQ(w.view->toasts.entries().size(), 1u);
  EXPECT_EQ(w.view->toasts.entries()[0].message, "failed to spawn thread");
}

}  // namespace
}  // namespace korvo::gui
