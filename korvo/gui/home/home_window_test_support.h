// korvo/gui/home/home_window_test_support.h — main windows for the home composer's tests, each
// with HOME a folder of the test's own so that this computer's agent discovery finds none: one
// on the shell fixture alone, and one attached to the fake daemon's default session whose API
// answers the test's replies and every other request with an empty result; a shown home page
// with the test's agents and workspaces; and the composer opened with the test's agents and
// prompt. Compiled once, in home_window_test_support.cpp.
//   ServedWindow s(R"({"pane.current": {"result": {"pane": "%7"}}})");  ASSERT_TRUE(s.attached);
//   ASSERT_TRUE(s.sent());  EXPECT_EQ(s.methods().front(), "workspace.open");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agents.h"
#include "korvo_client/messages.h"
#include "korvo_ui/events.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
struct HomeState;
}  // namespace korvo::gui

namespace korvo::gui::testing {

// An agent of `kind` offering `models`, each labelled as its model.
korvo_client::agents::AgentConfig home_agent(std::string kind, std::string label,
                                             std::vector<std::string> models = {});
// The composer open on this computer with `configs` as its machine's agents.
void open_home_with(KorvoView& v, std::vector<korvo_client::agents::AgentConfig> configs);
void set_home_prompt(KorvoView& v, std::string_view text);

struct HomeWindow {
  HomeWindow();
  ~HomeWindow();

  korvo_testing::TempDir home_dir;
  korvo_testing::ScopedEnv home_env;
  ShellFixture f;
  RootWindow w;
};

// A shown home page whose machine offers `configs` and whose session lists `workspaces`.
struct HomePage {
  explicit HomePage(std::vector<korvo_client::agents::AgentConfig> configs,
                    std::vector<korvo_client::ShellWorkspace> workspaces = {},
                    QSizeF size = QSizeF(1200, 800));
  ~HomePage();
  // Hands `e` to the home page's key handler; redraws after it unless told not to.
  void press(const korvo_ui::KeyDownEvent& e, bool redraw = true);
  void click(std::string_view id);
  HomeState& home();
  bool shown(const std::string& id);

  korvo_testing::TempDir home_dir;
  korvo_testing::ScopedEnv home_env;
  ShellFixture f;
  RootWindow w;
};

struct ServedWindow {
  // `replies`: an object of method → reply.
  explicit ServedWindow(std::string_view replies);
  ~ServedWindow();
  static ShellFixture& serving(AttachFixture& f, std::string_view replies);
  // The methods of the requests the daemon logged, in order.
  std::vector<std::string> methods() const;
  // Ticks until the composer's send has finished.
  bool sent();

  korvo_testing::TempDir home_dir;
  korvo_testing::ScopedEnv home_env;
  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

}  // namespace korvo::gui::testing
