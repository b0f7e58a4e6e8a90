/*
 * Shows an Updater's state in a window and turns clicks into calls on that Updater. The path is a
 * loop: the change callback set in open() marks the view for redraw, render() asks for the state
 * again and passes it through update_labels, and a click reaches on_action. A weak handle shared
 * by the whole process remembers the window: open() sets it, open_or_focus() and is_open() read
 * it.
 */
#include "korvo/gui/updater/update_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/updater/restart_app.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"

namespace korvo::gui::update_window {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::to_hsla;

constexpr float kMinText = 8;
constexpr float kPadding = 20;
constexpr float kGap = 10;
constexpr float kButtonHeight = 28;
constexpr float kButtonPadding = 12;

// Text size relative to the interface font, never below kMinText: 13 with -1 gives 12, 8 with -1
// stays 8.
float sized(float s, float k) { return std::max(s + k, kMinText); }

// The window open in this process, if any.
std::optional<korvo_ui::WeakEntity<UpdateWindow>>& open_window() {
  // Weak, so the slot does not keep a closed window's view alive. After a close it still holds a
  // handle, but one that no longer upgrades.
  static std::optional<korvo_ui::WeakEntity<UpdateWindow>> slot;
  return slot;
}

}  // namespace

UpdateWindow::UpdateWindow(korvo_ui::Window& window, std::shared_ptr<Updater> updater,
                           style::Theme theme, SharedSettings settings)
    : window_(window),
      updater_(std::move(updater)),
      theme_(std::move(theme)),
      settings_(std::move(settings)) {}

Element UpdateWindow::render(korvo_ui::Window&, korvo_ui::Context&) {
  const settings::Settings settings = settings_.get();
  const float s = settings.ui_font_size;
  const UpdateLabels shown = update_labels(updater_->state());
  Element root = div()
                     .id("korvo-update-window")
                     .size_full()
                     .flex()
                     .flex_col()
                     .gap(px(kGap))
                     .p(px(kPadding))
                     .bg(to_hsla(theme_.window_bg))
                     .text_color(to_hsla(theme_.fg));
  root = with_ui_font(std::move(root), settings);
  root.child(div().text_size(px(sized(s, 2))).child(text(shown.heading)));
  root.child(div()
                 .text_size(px(sized(s, -1)))
                 .text_color(to_hsla(theme_.muted))
                 .child(text(shown.detail)));
  // Both are dereferenced below, so both must be set.
  if (shown.button && shown.action) {
    // The handler owns a share of the Updater and a copy of the action, because `shown` is gone
    // once render() returns.
    root.child(div().flex().child(
        style::text_button("korvo-update-action", *shown.button, style::ButtonKind::Primary,
                           theme_, true, sized(s, -1), kButtonHeight, kButtonPadding)
            .on_click([updater = updater_, action = *shown.action](auto&, auto&) {
              on_action(*updater, action);
            })));
  }
  return root;
}

void on_action(Updater& updater, UpdateAction action) {
  switch (action) {
    case UpdateAction::Check:
    // A retry starts over with a check, whatever step had failed.
    case UpdateAction::Retry:
      updater.check();
      break;
    case UpdateAction::StartUpdate:
      updater.install();
      break;
    case UpdateAction::Restart:
      updater::restart_app(updater);
      break;
  }
}

bool is_open() {
  auto& slot = open_window();
  // A filled slot is not enough: the view behind it may be gone.
  return slot && slot->upgrade().has_value();
}

void open_or_focus(korvo_ui::App& app, std::shared_ptr<Updater> updater, style::Theme theme,
                   SharedSettings settings) {
  // When a window is open, the `updater`, `theme` and `settings` passed in are dropped. A handle
  // that no longer upgrades falls through to open().
  if (auto& slot = open_window()) {
    if (auto view = slot->upgrade()) {
      (*view)->window().activate();
      return;
    }
  }
  open(app, std::move(updater), std::move(theme), std::move(settings));
}

// Does not look for an open window and overwrites the slot, so callers that want a single window
// go through open_or_focus().
void open(korvo_ui::App& app, std::shared_ptr<Updater> updater, style::Theme theme,
          SharedSettings settings) {
  korvo_ui::Window* window =
      open_aux_window(app, {"the update window", {460, 240}, {380, 200}, "Updates"});
  // Without a window nothing has changed yet: neither the callback nor the slot is touched.
  if (window == nullptr) return;
  // `updater` is copied and not moved, as it is needed again for set_on_change.
  auto view = korvo_ui::Entity<UpdateWindow>::create(app, *window, updater, std::move(theme),
                                                     std::move(settings));
  // Every change of the Updater redraws the window while it is open.
  updater->set_on_change([weak = view.downgrade()] {
    // The view shares ownership of the Updater, so a strong handle in the Updater's callback would
    // tie the two in a cycle. Once the view is gone the callback does nothing.
    if (auto v = weak.upgrade()) v->notify();
  });
  open_window() = view.downgrade();
  // The callback and the slot hold only weak handles, so the window must receive the view before
  // the local `view` goes out of scope.
  window->set_root(view);
  window->request_frame();
}

}  // namespace korvo::gui::update_window
