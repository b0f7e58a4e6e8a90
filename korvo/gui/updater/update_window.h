// korvo/gui/updater/update_window.h — the "Updates" window: one per process, showing one Updater
// (what it does, its progress, its last error) with the one action button its state offers, in
// the opening window's theme and the shared settings' interface font. It redraws on every change
// of the Updater. UI thread.
//   update_window::open_or_focus(app, updater, theme, settings);
#pragma once

#include <memory>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/updater/update_labels.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class App;
class Context;
class Window;
}  // namespace korvo_ui

namespace korvo::gui::update_window {

class UpdateWindow {
 public:
  UpdateWindow(korvo_ui::Window& window, std::shared_ptr<Updater> updater, style::Theme theme,
               SharedSettings settings);

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);
  Updater& updater() const { return *updater_; }
  korvo_ui::Window& window() const { return window_; }

 private:
  korvo_ui::Window& window_;
  std::shared_ptr<Updater> updater_;
  style::Theme theme_;
  SharedSettings settings_;
};

// Runs `action` on the Updater: a check for Check and Retry, the install for StartUpdate, the
// restart for Restart.
void on_action(Updater& updater, UpdateAction action);

// Brings the open update window to the front (it keeps its Updater), else opens one for
// `updater`.
void open_or_focus(korvo_ui::App& app, std::shared_ptr<Updater> updater, style::Theme theme,
                   SharedSettings settings);
// Opens the window, 460 by 240 centred, no smaller than 380 by 200.
void open(korvo_ui::App& app, std::shared_ptr<Updater> updater, style::Theme theme,
          SharedSettings settings);
bool is_open();

}  // namespace korvo::gui::update_window
