// korvo/gui/window/tab_bar/pinned_workspace_test_support.h — for the tests of pinned workspaces and
// of the workspace menu: pinning a path as the window's pin command does, and the requests the fake
// daemon received. Compiled once, in pinned_workspace_test_support.cpp.
//   set_pin(view, "local", "/srv/app", true);
//   EXPECT_EQ(requests_for(f, "workspace.open").size(), 1u);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::testing {

class AttachFixture;

// Pins (`on`) or unpins `path` of `endpoint` in the window, from the app.
void set_pin(const korvo_ui::Entity<KorvoView>& view, std::string_view endpoint,
             std::string_view path, bool on);

// The requests for `method` the fake daemon received, in order.
std::vector<std::string> requests_for(const AttachFixture& f, std::string_view method);

}  // namespace korvo::gui::testing
