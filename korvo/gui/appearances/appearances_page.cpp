// korvo/gui/appearances/appearances_page.cpp — the Appearances window's page: its opening, the
// refresh loop, the keys and the frame (the sections: theme_sections.cpp, font_rows.cpp).
#include "korvo/gui/appearances/appearances_page.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/aux_window_close.h"
#include "korvo_ui/app.h"
#include "korvo_ui/events.h"
#include "korvo_ui/window.h"

namespace korvo::gui::appearances {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

constexpr float kPagePadding = 8;

// Moves the members out of `in`, so the inputs are used up afterwards. The family source is called
// here and not kept, and an empty one gives an empty list. The notify callback holds the window by
// reference, so the window must outlive the view.
AppearancesOpening opening_of(korvo_ui::App& app, korvo_ui::Window& window,
                              AppearancesInputs& in) {
  return AppearancesOpening{
      .config_dir = std::move(in.config_dir),
      .shared_settings = std::move(in.shared_settings),
      .daemon_target = std::move(in.daemon_target),
      .font_families = in.font_families ? in.font_families() : std::vector<std::string>{},
      .clock = app.clock(),
      .window_is_dark = std::move(in.window_is_dark),
      .notify = [&window] { window.request_frame(); },
      .theme_list_interval = in.theme_list_interval,
  };
}

}  // namespace

// self_ is still empty here, because a page cannot get a handle to itself before its entity
// exists. start() must run before listeners drawn by render() can reach the page.
AppearancesPage::AppearancesPage(korvo_ui::App& app, korvo_ui::Window& window,
                                 AppearancesInputs inputs)
    : app_(app), window_(window), view_(opening_of(app, window, inputs)) {
  view_.focus_handle.focus(window);
}

void AppearancesPage::start(const korvo_ui::Entity<AppearancesPage>& page) {
  page->self_ = page.downgrade();
  page->view_.refresh();
  // Each run arranges the next by calling start() again, so the period counts from one refresh to
  // the next and the first refresh does not wait. A strong handle in the callback would make the
  // page's own task keep the page alive.
  page->refresh_task_ = page->app_.run_after(kRefreshPeriod, [weak = page.downgrade()] {
    if (const auto live = weak.upgrade()) start(*live);
  });
}

void AppearancesPage::handle_escape() {
  if (view_.open_picker) {
    close_font_picker();
  } else {
    close_window();
  }
}

void AppearancesPage::press_on_backdrop(QPointF at) {
  // The backdrop covers the family buttons: a press on one still toggles its picker.
  for (const FontSlot slot : {FontSlot::Interface, FontSlot::Terminal}) {
    const ButtonBounds b = view_.font_button_bounds[static_cast<std::size_t>(slot)].get();
    // Forwarding the press lets one click switch pickers: with the interface picker open, a press
    // on the terminal button opens the terminal picker instead of merely closing the first. A
    // press on the open picker's own button closes it.
    if (QRectF(b.x, b.y, b.width, b.height).contains(at)) return toggle_font_picker(slot);
  }
  close_font_picker();
}

void AppearancesPage::close_font_picker() {
  view_.open_picker.reset();
  view_.notify();
}

void AppearancesPage::toggle_font_picker(FontSlot slot) {
  // An empty open_picker equals no slot, so with no picker open this goes to the branch that opens
  // one.
  if (view_.open_picker == slot) {
    view_.open_picker.reset();
  } else {
    view_.open_picker = slot;
  }
  view_.notify();
}

// Only the sign of `direction` counts, and zero steps up like a positive value. The handler edits
// the settings through this page as its AppearanceEdits.
void AppearancesPage::step_font_size(FontSlot slot, int direction) {
  style::on_appearance_step(
      direction < 0 ? style::AppearanceStep::FontSmaller : style::AppearanceStep::FontLarger, *this,
      slot == FontSlot::Terminal ? style::FontRow::Terminal : style::FontRow::Interface);
}

void AppearancesPage::choose_color_scheme(settings::ColorScheme scheme) {
  style::on_color_scheme_choice(scheme, *this);
}

void AppearancesPage::close_window() {
  // Not from inside the window's own key event.
  app_.defer([&app = app_, target = &window_] {
    // The window may be gone by the time the deferred call runs. Its pointer is therefore only
    // compared with the app's open windows, and followed once it is found among them.
    const auto& open = app.windows();
    if (std::find(open.begin(), open.end(), target) != open.end()) target->close();
  });
}

Element AppearancesPage::render(korvo_ui::Window& window, korvo_ui::Context&) {
  // One copy for the whole frame, so the sections agree on the text size. It comes from the shared
  // settings, not from the view's own edited copy.
  const settings::Settings shared = view_.shared_settings.get();
  const float s = shared.ui_font_size;
  const float height = static_cast<float>(window.size().height());
  const style::Theme& theme = view_.theme;

  Element root = div()
                     .id("korvo-appearances")
                     .track_focus(view_.focus_handle)
                     .relative()
                     .size_full()
                     .flex()
                     .flex_col()
                     .bg(style::to_hsla(theme.window_bg))
                     .text_color(style::to_hsla(theme.fg));
  root = with_ui_font(std::move(root), shared);
  close_on_close_actions(root);
  // The listener holds the page weakly and does nothing once it is gone. Keys other than Escape
  // pass on untouched, and Escape stops here only when the page has handled it.
  root.on_key_down([self = self_](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx) {
    if (e.keystroke.key != "escape") return;
    if (auto page = self.upgrade()) {
      (*page)->handle_escape();
      ecx.stop_propagation();
    }
  });

  // flex_1 gives the list the window's remaining height, and min_h_0 lets it become shorter than
  // its content. Without the latter it would grow past the window instead of scrolling.
  root.child(div()
                 .id("korvo-theme-list")
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_h_0()
                 .overflow_y_scroll()
                 .p(px(kPagePadding))
                 .child(color_scheme_section(s))
                 .child(theme_section(s))
                 .child(fonts_section(s, height))
                 .child(transparency_section(s))
                 .child(window_section(s))
                 .child(terminal_section(s)));

  // Added after the list so that it lies above it. Its absolute position with zero insets fills
  // the root, which is why the root is relative.
  if (view_.open_picker) {
    // Over the page: a press outside the picker closes it, and the page keeps still meanwhile.
    root.child(div()
                   .id("korvo-appearances-backdrop")
                   .absolute()
                   .inset(px(0))
                   .on_mouse_down(korvo_ui::MouseButton::Left,
                                  [self = self_](const korvo_ui::MouseDownEvent& e, auto&) {
                                    if (auto page = self.upgrade()) (*page)->press_on_backdrop(e.position);
                                  })
                   .on_scroll_wheel([](auto&, korvo_ui::EventContext& ecx) {
                     ecx.stop_propagation();
                   }));
  }
  return root;
}

}  // namespace korvo::gui::appearances
