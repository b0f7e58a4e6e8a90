/*
 * Fills in four fields of a workspace and leaves the rest at their defaults; id "w1" gives the
 * name "ws-w1".
 */
#include "korvo/gui/window/testing/shell_workspace_test_support.h"

#include <utility>

namespace korvo::gui::testing {

korvo_client::ShellWorkspace workspace(std::string id, std::string cwd, bool active) {
  korvo_client::ShellWorkspace w;
  w.id = id;
  w.name = "ws-" + id;
  w.cwd = std::move(cwd);
  w.active = active;
  return w;
}

}  // namespace korvo::gui::testing
