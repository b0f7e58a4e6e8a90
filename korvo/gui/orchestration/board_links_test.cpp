// korvo/gui/orchestration/board_links_test.cpp — new arrows on the orchestration board against the
// fake daemon over real sockets: what the canvas file keeps, the dependency list the daemon is sent
// (read back from its log), the refused arrows, and a change the daemon does not take.
#include "korvo/gui/orchestration/board_links.h"

#include <gtest/gtest.h>

#include "korvo/gui/orchestration/board_test_support.h"
#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::BoardWindow;
using testing::has_toast;
using testing::task_update_params;

TEST(BoardLinks, AnArrowIsSavedAndSentAsTheHeadsDepsAndRepeatsAreRefused) {
  BoardWindow w(R"({"result": {}})");
  w.link("A", "B");
  EXPECT_EQ(w.saved_links(), (std::vector<orchestration::Link>{{"A", "B"}}));
  ASSERT_TRUE(
      w.f.tick_until(w.view, [&](const KorvoView&) { return !task_update_params(w.f).empty(); }));
  EXPECT_EQ(task_update_params(w.f)[0], Json::parse(R"({"id":"B","deps":["Z","A"]})"));
  ASSERT_TRUE(
      w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "B waits on Z, A"); }));

  w.link("A", "B");
  EXPECT_TRUE(has_toast(*w.view, "B already waits on A"));
  w.link("B", "A");
  EXPECT_TRUE(has_toast(*w.view, "B already waits on A")) << "B leads back to A";
  w.link("A", "A");
  w.link("A", "note-card");  // no task: the canvas only
  EXPECT_EQ(w.saved_links(), (std::vector<orchestration::Link>{{"A", "B"}, {"A", "note-card"}}));
  w.f.tick_until(
      w.view, [](const KorvoView&) { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(task_update_params(w.f).size(), 1u) << "only the first arrow reached the daemon";
}

TEST(BoardLinks, ARefusedChangeKeepsTheArrowOnTheCanvas) {
  BoardWindow w(R"({"error": {"code": "invalid", "message": "no such dep"}})");
  w.link("A", "B");
  const std::string prefix =
      "The daemon did not take the change to B, so it stays on this canvas: ";
  std::string shown;
  ASSERT_TRUE(w.f.tick_until(w.view, [&](const KorvoView& v) {
    for (const auto& t : v.toasts.entries()) {
      if (t.message.starts_with(prefix)) shown = t.message;
    }
    return !shown.empty();
  }));
  EXPECT_NE(shown.find("no such dep"), std::string::npos) << shown;
  EXPECT_EQ(w.saved_links(), (std::vector<orchestration::Link>{{"A", "B"}}));
}

}  // namespace
}  // namespace korvo::gui
