/*
 * Opens a window at the automations page with two fixed rows and drives it from the test's own
 * thread. Steps and keys go straight to the view, and answers from the daemon reach the page only
 * while the window is ticked.
 */
#include "korvo/gui/automations/automations_window_test_support.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

// The daemon needs the view's socket path, so the window has to be open first; the members'
// declaration order ensures that.
AutomationsWindow::AutomationsWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context& cx) {
    automations::open_automations_page(v, cx);
    // Matching the window's machine keeps the first tick from treating it as a switch and dropping
    // the rows.
    v.pages.get<automations::AutomationsPage>().machine_key = endpoint_key(v.endpoint);
    v.pages.get<automations::AutomationsPage>().rows = std::vector{
        automations::AutomationRow{
            .state = "scheduled", .id = "a", .name = "Nightly", .active = true},
        automations::AutomationRow{.state = "failed", .id = "b", .name = "", .active = true},
    };
  });
}

AutomationsWindow::~AutomationsWindow() {
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void AutomationsWindow::run(const std::function<void(KorvoView&, korvo_ui::Context&)>& step) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
}

void AutomationsWindow::key(std::string name) {
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = name;
    automations::automations_key(v, e, cx);
  });
}

void AutomationsWindow::tick_until(
    const std::function<bool(const automations::AutomationsPage&)>& done) {
  for (int i = 0; i < 500; ++i) {
    f.tick(view);
    // Tested after the tick, so every call pumps at least once.
    if (done(page())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Does not stop the test, so callers must still check before dereferencing.
  ADD_FAILURE() << "the page never got there";
}

automations::AutomationsPage& AutomationsWindow::page() {
  return view->pages.get<automations::AutomationsPage>();
}

}  // namespace korvo::gui::testing
