/*
 * Carries the calls of the AuxWindows port over to the functions that open each auxiliary window,
 * adding the app, theme, settings and stores that were handed in once at construction. The caller
 * of a method therefore passes just what differs per call, such as a daemon home or an endpoint.
 * No window is kept here: the opened windows are tracked, if at all, by their own modules. News
 * flows back by one path, the callback given to the add-machine window, which moves the shared
 * machine revision and then wakes the process's windows.
 */
#include "korvo/gui/window/shell/aux_windows.h"

#include <utility>

#include "korvo/gui/about/about_window.h"
#include "korvo/gui/appearances/appearances_window.h"
#include "korvo/gui/machines/add_machine_window.h"
#include "korvo/gui/updater/update_window.h"
#include "korvo_client/arrival.h"

namespace korvo::gui {
namespace {

class DesktopAuxWindows final : public AuxWindows {
 public:
  DesktopAuxWindows(korvo_ui::App& app, SharedTheme theme, SharedSettings settings,
                    std::shared_ptr<SharedStores> stores)
      : app_(app),
        theme_(std::move(theme)),
        settings_(std::move(settings)),
        stores_(std::move(stores)) {}

  void open_add_machine(const std::filesystem::path& daemon_home,
                        const std::optional<std::string>& session) override {
    machines::open_window(app_, machines::AddMachineInputs{
                                    .daemon_home = daemon_home,
                                    .session = session,
                                    .theme = theme_,
                                    .settings = settings_,
                                    .machines_changed = [stores = stores_] {
                                      // The revision moves before the signal, so a window woken by
                                      // it already reads the new number; in the other order it
                                      // could compare the old one and go back to idling. The
                                      // lambda holds its own pointer to the stores instead of
                                      // `this`, so it stays valid after this object is gone.
                                      stores->bump_machine_revision();
                                      // Idle main windows tick for it and read their lists.
                                      korvo_client::arrival::process_wide().signal();
                                    }});
  }
  bool update_window_open() override { return update_window::is_open(); }
  void open_update_window(std::shared_ptr<Updater> updater) override {
    update_window::open_or_focus(app_, std::move(updater), theme_.get(), settings_);
  }
  void open_about() override { about::open(theme_.get(), settings_, app_); }
  void open_appearances(const korvo_client::control::Endpoint& target,
                        const std::filesystem::path& config_dir,
                        std::function<bool()> window_is_dark) override {
    // `target` serves twice: it becomes the control client and also selects how often the theme
    // list is read.
    appearances::open_window(
        app_, appearances::AppearancesInputs{
                  .config_dir = config_dir,
                  .shared_settings = settings_,
                  .daemon_target = korvo_client::ControlClient(target),
                  .theme_list_interval = appearances::theme_list_interval_for(target),
                  .window_is_dark = std::move(window_is_dark),
                  .font_families = {},
              });
  }

 private:
  // Held by reference, so the app must outlive this object as well.
  korvo_ui::App& app_;
  SharedTheme theme_;
  SharedSettings settings_;
  std::shared_ptr<SharedStores> stores_;
};

}  // namespace

std::shared_ptr<AuxWindows> desktop_aux_windows(korvo_ui::App& app, SharedTheme theme,
                                                SharedSettings settings,
                                                std::shared_ptr<SharedStores> stores) {
  return std::make_shared<DesktopAuxWindows>(app, std::move(theme), std::move(settings),
                                             std::move(stores));
}

}  // namespace korvo::gui
