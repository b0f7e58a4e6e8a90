/*
 * Joins the setup page to the main window by handing out one function that tells whether the page
 * is open and one that draws it. Each drawing reads the view's state into fresh SetupInputs. A
 * click comes back through the sink, which reaches the view again by its handle, starts the
 * matching worker and asks for a redraw.
 */
#include "korvo/gui/daemon_setup/daemon_setup_window.h"

#include <variant>

#include "korvo/gui/daemon_setup/daemon_setup_page.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::daemon_setup {
namespace {

std::string_view open_id(const KorvoView& v) {
  return install_page_shown(v) ? "korvo-page-install-dasko" : "";
}

// Maps state by state instead of casting, so the order of the two enums need not agree.
SetupPhase phase_of(DaemonSetup::State state) {
  switch (state) {
    case DaemonSetup::State::Installing:
      return SetupPhase::Installing;
    case DaemonSetup::State::Starting:
      return SetupPhase::Starting;
    case DaemonSetup::State::Failed:
      return SetupPhase::Failed;
    case DaemonSetup::State::NotInstalled:
      break;
  }
  return SetupPhase::NotInstalled;
}

// Each worker guards itself against a second run, so repeated clicks start nothing more.
void run_command(KorvoView& v, korvo_ui::Context& cx, const SetupCommand& command) {
  // The variant has two alternatives, so the else branch means RecheckPressed; a third one added
  // later would land there too.
  if (std::holds_alternative<InstallPressed>(command)) {
    spawn_daemon_update(v, cx);
  } else {
    v.local_retry_at.reset();
    spawn_connect_worker(v, cx);
  }
  cx.notify();
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window&, const PageLayout& layout) {
  const PageArea area = page_area(v, layout);
  return render_daemon_setup_page({
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .phase = phase_of(v.daemon_setup.state),
      .checking = v.local_connecting(),
      .width = area.width,
      .height = area.height,
      .on =
          [self = v.self](SetupCommand command, korvo_ui::EventContext&) {
            // The handler outlives this drawing, so it goes through the view's handle: a click
            // after the view is gone does nothing.
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  });
}

}  // namespace

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain};
}

bool install_page_shown(const KorvoView& v) {
  // An attached session or a set endpoint hides the page even while daemon_missing still holds.
  return v.daemon_missing && !v.session_attached && !v.endpoint;
}

}  // namespace korvo::gui::daemon_setup
