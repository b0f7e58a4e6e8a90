// The window's shared handlers (focusing a tab by number, removing a chat contact, handlers
// that outlive their window) and where the folder picker starts browsing.
#include "korvo/gui/window/root/shared_handlers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/testing/attached_window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::AttachedWindow;
using testing::RootWindow;

// The tabs are numbered 1 and 3, so the second in the list is not tab 2. A lookup by position
// would focus tab "c" and fail both checks.
TEST(SharedHandlers, FocusTabTwoNeedsATabNumberedTwo) {
  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  std::vector<korvo_client::control::Tab> tabs(2);
  tabs[0].index = 1;
  tabs[0].tab_id = "a";
  tabs[1].index = 3;
  tabs[1].tab_id = "c";
  a.w.view->lists.tabs = tabs;
  a.run([](KorvoView& v, korvo_ui::Context& cx) { on_focus_tab_2(v, cx); });
  EXPECT_FALSE(a.w.view->core.tab_strip.pending_tab_focus);
  EXPECT_TRUE(a.never_logged("tab.focus"));
}

// Removing chat contacts, recorded.
class RecordingChat final : public Chat {
 public:
  void start_worker(const settings::Settings&) override {}
  std::shared_ptr<const ChatSocial> snapshot() override { return nullptr; }
  // Keeps the ids in call order with duplicates, so a removal sent twice would show as two
  // entries.
  void remove_contact(const std::string& id) override { removed.push_back(id); }
  std::vector<std::string> removed;
};

TEST(SharedHandlers, AContactGoesOnTheSecondPressOnItAndHandlersOutliveNoWindow) {
  // The test holds its own share of the recorder, so the list can still be read after the window
  // has gone.
  auto chat = std::make_shared<RecordingChat>();
  testing::ShellFixture f([&](AppPorts& ports) { ports.chat = chat; });
  auto w = std::make_unique<RootWindow>(f, QSizeF(800, 600));
  korvo_ui::TestWindow events(f.ui(), QSizeF(10, 10));  // outlives the window under test
  // The event context is built on the separate events window, which lets the same helper fire
  // handlers both before and after w is destroyed.
  auto press = [&](const ClickHandler& h) {
    korvo_ui::ClickEvent e;
    korvo_ui::EventContext ecx(events.window(), korvo_ui::DispatchPhase::Bubble);
    h(e, ecx);
  };
  const auto a = on_chat_contact_remove(w->view->self, "A");
  const auto b = on_chat_contact_remove(w->view->self, "B");
  // The first press arms A, the next moves the arm to B, and the third finds B armed and removes
  // it. A was pressed once and must not appear in the list.
  press(a);
  press(b);
  press(b);
  EXPECT_EQ(chat->removed, std::vector<std::string>{"B"});
  EXPECT_FALSE(w->view->pages.get<tolka_chat::ChatState>().pending_removal)
      << "disarmed after the removal";

  const auto sidebar = on_toggle_sidebar(w->view->self);
  // Destroying the window leaves the two handlers with a weak handle that no longer upgrades, so
  // the presses below must return before they reach any view state.
  w.reset();  // the window closes; its listeners may still fire
  press(sidebar);
  press(a);
  EXPECT_EQ(chat->removed, std::vector<std::string>{"B"});
}

TEST(OpenFolderPicker, BrowsesWhereThePersonMostLikelyWants) {
  TempDir home;
  const struct {
    const char* name;
    // No value stands for a HOME that is not set, which the second case uses to reach the fallback
    // "/".
    std::optional<std::string> home;
    bool machine_without_ssh;
    std::string expected;
  } kCases[] = {
      {"this computer's home", home.path().string(), false, home.path().string()},
      {"no HOME", std::nullopt, false, "/"},
      {"a machine without an SSH profile", home.path().string(), true, home.path().string()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::ShellFixture f;
    RootWindow w(f, QSizeF(800, 600));
    // HOME changes after the window is built and before the picker opens, so the expected path
    // depends on the value read at opening.
    ScopedEnv env({{"HOME", c.home}});
    if (c.machine_without_ssh) {
      // The box gets an id and nothing else, so it has no SSH profile to browse through. It is
      // both the current machine and a listed one.
      korvo_client::machines::MachineInfo box;
      box.id = "box";
      w.view->current_machine = box;
      w.view->machines = {box};
    }
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
    EXPECT_EQ(w.view->folder_picker->path, c.expected);
    ASSERT_TRUE(w.view->folder_picker->target);
    // A target without a machine means this computer. That holds in the third case too, although
    // the box is the current machine.
    EXPECT_FALSE(w.view->folder_picker->target->machine) << "browses this computer";
    EXPECT_TRUE(w.view->overlays.folder_picker_open);
  }
}

// The selected workspace is the second one, so taking the first in the list would give "/srv/a"
// and fail.
TEST(OpenFolderPicker, StartsAtTheSelectedWorkspace) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(800, 600));
  // The screen is optional and has to exist before its workspaces can be set through it.
  w.view->screen.emplace();
  korvo_client::ShellWorkspace a, b;
  a.cwd = "/srv/a";
  b.cwd = "/srv/b";
  b.selected = true;
  w.view->screen->workspaces = {a, b};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
  EXPECT_EQ(w.view->folder_picker->path, "/srv/b");
}

}  // namespace
}  // namespace korvo::gui
