/*
 * Lets tests pin or unpin a workspace through the view's entity and pick out the logged requests
 * that carry a given method.
 */
#include "korvo/gui/window/pinned_workspace_test_support.h"

#include <fmt/format.h>

#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pinned_workspaces.h"

namespace korvo::gui::testing {

void set_pin(const korvo_ui::Entity<KorvoView>& view, std::string_view endpoint,
             std::string_view path, bool on) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    pin_workspace(v, cx, endpoint, path, "app", on);
  });
}

std::vector<std::string> requests_for(const AttachFixture& f, std::string_view method) {
  // The pattern has no space after the colon, as in compact JSON, and its closing quote keeps
  // longer method names with the same beginning from matching.
  return f.log_lines_containing(fmt::format(R"("method":"{}")", method));
}

}  // namespace korvo::gui::testing
