/*
 * Builds a window's view around a block of records it owns, fills its pages through the makers
 * listed in the shell's parts, and then starts it on its target. Rendering goes through the same
 * parts, so a shell given other parts changes what is drawn without changing this class. The view
 * uses the shell up to its destructor, so the shell must outlive it.
 */
#include "korvo/gui/window/view/korvo_view.h"

#include <atomic>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/view_records.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_ui/app.h"

namespace korvo::gui {
namespace {

// The first key is 1, so 0 is not handed out at the start; the atomic counter keeps keys distinct
// even if views are made on several threads.
menubar::WindowKey next_window_key() {
  static std::atomic<menubar::WindowKey> last{0};
  return ++last;
}

}  // namespace

// Many members are bound to fields inside records_, so it has to be initialized before them.
// Members are initialized in the order of their declaration, not of this list, so moving records_
// down in the class would bind them through an unset pointer.
KorvoView::KorvoView(AppShell& shell_in, korvo_ui::Window& window_in, const LaunchTarget& target,
                     korvo_ui::App& app)
    : records_(std::make_unique<ViewRecords>()),
      core(records_->core),
      shell(shell_in),
      window(window_in),
      window_key(next_window_key()),
      shared_settings(shell_in.start().settings),
      shared_theme(shell_in.start().theme),
      window_slot(shell_in.start().window_slot),
      config_dir(shell_in.start().config_dir),
      updater(records_->updater),
      desktop(records_->desktop),
      connection(records_->connection),
      agent_feed(records_->agent_feed),
      daemon_setup(records_->daemon_setup),
      daemon_status(records_->daemon_status),
      results(records_->results),
      current_machine(records_->current_machine),
      machines(records_->machines),
      links(records_->links),
      focus_request(records_->focus_request),
      lists(records_->lists),
      screen(records_->screen),
      last_shell_layout(records_->last_shell_layout),
      sidebar(records_->sidebar),
      splitters(records_->splitters),
      pointer(records_->pointer),
      overlays(records_->overlays),
      github(records_->github),
      palette(records_->palette),
      fields([&] {
        // The fields read the settings before the members below are filled.
        return TextFields::create(app, shell_in.start().settings.get(), style::default_theme());
      }()),
      toasts(app.now()),
      menu_prompt(records_->menu_prompt),
      open_menu(records_->open_menu),
      folder_picker(records_->folder_picker),
      agent_notices(records_->agent_notices),
      agent_events(records_->agent_events),
      layout_motion(records_->layout_motion),
      right_sidebar(records_->right_sidebar),
      vibrancy(records_->vibrancy),
      remote_access(records_->remote_access),
      chat_social(records_->chat_social) {
  core.settings_changed_at = app.now();
  {
    const settings::Settings first = shell_in.start().settings.get();
    const RecordInputs inputs{app, first, style::default_theme(), splitters};
    // The makers run in the order the parts list them, on one copy of the settings, and before
    // start(), so the pages are filled by the time the target is started.
    for (auto make : shell_in.parts().records) make(pages, inputs);
  }
  start(target);
}

// Gives up the status item under this window's own key, which is why keys must not repeat between
// windows.
KorvoView::~KorvoView() { shell.ports().status_item->release_status_owner(window_key); }

korvo_ui::Element KorvoView::render(korvo_ui::Window& w, korvo_ui::Context& cx) {
  return shell.parts().render(*this, w, cx);
}

// An attached session or an existing connection outweighs the missing daemon: with daemon_missing
// set, either one makes this false.
bool KorvoView::reduced() const { return daemon_missing && !session_attached && !connection; }

bool KorvoView::local_connecting() const { return connecting_endpoints.contains(kLocalEndpoint); }

// Worked out anew at each call, so it follows a change of daemon_home or session_name.
std::filesystem::path KorvoView::api_socket() const {
  return TargetHome{daemon_home, session_name}.api_socket();
}

}  // namespace korvo::gui
