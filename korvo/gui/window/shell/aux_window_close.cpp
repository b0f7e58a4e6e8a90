/*
 * Attaches a handler for each close action to the given root; both handlers queue the close on the
 * application instead of closing at once.
 */
#include "korvo/gui/window/shell/aux_window_close.h"

#include <algorithm>

#include "korvo/gui/keys/actions.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

void close_after_dispatch(korvo_ui::Window& window) {
  korvo_ui::App& app = window.app();
  app.defer([&app, target = &window] {
    // The window may have gone before this runs, so its address is looked up among the open
    // windows before it is used.
    const auto& open = app.windows();
    if (std::find(open.begin(), open.end(), target) != open.end()) target->close();
  });
}

}  // namespace

void close_on_close_actions(korvo_ui::Element& root) {
  namespace k = keys;
  root.on_action<k::CloseTab>(
      [](const k::CloseTab&, korvo_ui::EventContext& cx) { close_after_dispatch(cx.window()); });
  root.on_action<k::CloseWindow>([](const k::CloseWindow&, korvo_ui::EventContext& cx) {
    close_after_dispatch(cx.window());
  });
}

}  // namespace korvo::gui
