// korvo/gui/ui_playground/ui_playground_view.h — the UI playground: a window of its own that shows
// every widget of the kit live, in the opener's theme and interface font, with demo data. Each
// demo control changes the view's demo state and writes a line into the status bar at the
// bottom, so a developer sees that the event arrived. It talks to no daemon and saves nothing.
// A new, independent window for every call; Escape, Close Tab and Close Window close it. UI thread.
//   ui_playground::open(theme, settings, app);
#pragma once

#include <optional>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/ui_playground/playground_state.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"

namespace korvo_ui {
class App;
class Window;
class Context;
}  // namespace korvo_ui

namespace korvo::gui::ui_playground {

using Field = korvo_ui::Entity<text_input::TextInput>;

class UiPlaygroundView {
 public:
  // Makes the five demo fields (the secret one masked), focuses the single-line field.
  UiPlaygroundView(korvo_ui::App& app, korvo_ui::Window& window, style::Theme theme,
                   SharedSettings settings);

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);

  // Tab (and Shift+Tab) moves along single → multi → secret → single; from anywhere else to the
  // single-line field. Escape closes the window.
  void on_key_down(const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx);

  // The view's own handle, given by open() once the entity exists; the listeners hold it.
  korvo_ui::WeakEntity<UiPlaygroundView> self;
  PlaygroundState state;
  style::Theme theme;
  SharedSettings settings;
  // The settings read at the start of this render; the builders take the sizes from it.
  settings::Settings current;
  korvo_ui::FocusHandle focus_handle;
  Field single_input, multi_input, secret_input, filter_input, replace_input;

 private:
  void close_window();

  korvo_ui::App& app_;
  korvo_ui::Window& window_;
};

// The playground's window: 820 × 740 (cut to a smaller screen's free area, never below
// 640 × 480), centred, titled "UI Playground". A window that cannot be made writes
// "korvo: could not open the UI playground: <error>" on standard error and nothing else happens.
void open(style::Theme theme, SharedSettings settings, korvo_ui::App& app);

}  // namespace korvo::gui::ui_playground
