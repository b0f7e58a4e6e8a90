/*
 * Lets tests pin through pin_workspace, with the fixed name "app", and read requests back from the
 * fixture's log.
 */
#include "korvo/gui/window/tab_bar/pinned_workspace_test_support.h"

#include <fmt/format.h>

#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

void set_pin(const korvo_ui::Entity<KorvoView>& view, std::string_view endpoint,
             std::string_view path, bool on) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    pin_workspace(v, cx, endpoint, path, "app", on);
  });
}

std::vector<std::string> requests_for(const AttachFixture& f, std::string_view method) {
  // The closing quote in the pattern keeps a longer method name with the same beginning from
  // matching.
  return f.log_lines_containing(fmt::format(R"("method":"{}")", method));
}

}  // namespace korvo::gui::testing
