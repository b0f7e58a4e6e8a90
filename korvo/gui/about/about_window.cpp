/*
 * Builds the About window and fills in the daemon's version after the window exists. Opening
 * creates the window, makes an AboutView its root and starts a background lookup, whose result
 * returns through a weak handle and triggers a repaint. Each render reads the shared settings
 * again, while the theme stays the one given at construction. Escape does not close the window
 * directly but defers the close until the key event is over.
 */
#include "korvo/gui/about/about_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "korvo/gui/menubar/product_mark.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/aux_window_close.h"
#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"

namespace korvo::gui::about {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

constexpr float kMinText = 8;
constexpr float kMarkSize = 64;

// Text size as an offset from the interface font size, never below kMinText. At size 5 the name
// gets 5 + 15 = 20, while a description's 5 - 2 = 3 is raised to 8.
float sized(float s, float k) { return std::max(s + k, kMinText); }

struct Credit {
  const char* title;
  const char* description;
};
// Titles also form the element ids in render, so they must stay unique, and renaming one changes
// the ids that tests look up.
constexpr std::array<Credit, 4> kCredits = {{
    {"Dasko", "The daemon this client attaches to."},
    {"Qt", "The GPU-accelerated UI framework."},
    {"Lucide", "The open-source icon set."},
    {"Terminal UI toolkit", "The daemon's terminal UI toolkit."},
}};

// The mark's document, made once.
std::shared_ptr<const std::vector<std::uint8_t>> mark_bytes() {
  // A function-local static is initialized on the first call only; later renders share the same
  // buffer instead of building the document again.
  static const auto bytes = [] {
    const std::string svg = menubar::product_mark_icon_svg();
    return std::make_shared<const std::vector<std::uint8_t>>(svg.begin(), svg.end());
  }();
  return bytes;
}

}  // namespace

// The app and window are kept as references, so both must outlive the view.
AboutView::AboutView(korvo_ui::App& app, korvo_ui::Window& window, style::Theme theme,
                     SharedSettings settings)
    : app_(app),
      window_(window),
      version_(std::string(updater::kRunningVersion)),
      shared_settings_(std::move(settings)),
      theme_(std::move(theme)) {
  // The root element tracks this handle, so Escape reaches its key handler without a click in the
  // window first.
  focus_handle_.focus(window);
}

void AboutView::close_window() {
  // Not from inside the window's own key event.
  app_.defer([&app = app_, target = &window_] {
    // The window may have closed before the deferred call runs. The saved pointer is therefore
    // only compared with the open windows, and used once it is found among them.
    const auto& open = app.windows();
    if (std::find(open.begin(), open.end(), target) != open.end()) target->close();
  });
}

Element AboutView::render(korvo_ui::Window&, korvo_ui::Context&) {
  const settings::Settings settings = shared_settings_.get();
  const float s = settings.ui_font_size;
  Element heading = div()
                        .flex()
                        .flex_col()
                        .items_center()
                        .pt(rem(2))
                        .pb(rem(1.5))
                        .px(rem(1.5))
                        .gap(rem(0.25));
  // The mark has a fixed size and does not grow with the interface font, unlike the text sizes
  // below.
  heading.child(korvo_ui::svg_from_bytes(mark_bytes()).w(px(kMarkSize)).h(px(kMarkSize)));
  heading.child(div()
                    .id("korvo-about-name")
                    .text_size(px(sized(s, 15)))
                    .text_color(to_hsla(theme_.accent))
                    .child(text("korvo")));
  heading.child(div()
                    .id("korvo-about-version")
                    .text_size(px(sized(s, -1)))
                    .text_color(to_hsla(theme_.muted))
                    .child(text("version " + version_)));
  heading.child(div()
                    .id("korvo-about-daemon")
                    .text_size(px(sized(s, -2)))
                    .text_color(to_hsla(theme_.muted))
                    .child(text(daemon_version_ ? "dasko " + *daemon_version_
                                                : std::string("dasko not found"))));

  Element list = div().flex().flex_col().gap(rem(0.75));
  for (const Credit& credit : kCredits) {
    list.child(div()
                   .flex()
                   .flex_col()
                   .child(div()
                              .id(std::string("korvo-about-credit-") + credit.title)
                              .text_size(px(sized(s, 0)))
                              .text_color(to_hsla(theme_.fg))
                              .child(text(credit.title)))
                   .child(div()
                              .id(std::string("korvo-about-credit-") + credit.title + "-about")
                              .text_size(px(sized(s, -2)))
                              .text_color(to_hsla(theme_.muted))
                              .child(text(credit.description))));
  }
  Element credits = div().pt(rem(0.5)).pb(rem(1.5)).px(rem(1.5)).child(std::move(list));

  Element root = div()
                     .id("korvo-about")
                     .size_full()
                     .track_focus(focus_handle_)
                     .bg(to_hsla(theme_.window_bg))
                     .text_color(to_hsla(theme_.fg));
  root = with_ui_font(std::move(root), settings);
  close_on_close_actions(root);
  root.on_key_down([this](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx) {
    // Only a bare Escape closes the window; with a modifier held, the event is left to other
    // handlers.
    if (e.keystroke.key == "escape" && e.keystroke.modifiers == korvo_ui::Modifiers{}) {
      ecx.stop_propagation();
      close_window();
    }
  });
  // The heading and credits share one scrolling area, so they stay reachable when the window is
  // too short for a large interface font.
  root.child(div()
                 .id("korvo-about-scroll")
                 .size_full()
                 .overflow_y_scroll()
                 .flex()
                 .flex_col()
                 .child(std::move(heading))
                 .child(std::move(credits)));
  return root;
}

void open(style::Theme theme, SharedSettings settings, korvo_ui::App& app) {
  korvo_ui::Window* window =
      open_aux_window(app, {"about", {420, 360}, {360, 280}, "About korvo"});
  // Without a window there is nothing to attach a view to, so no view is created and no lookup
  // starts.
  if (window == nullptr) return;
  auto view =
      korvo_ui::Entity<AboutView>::create(app, app, *window, std::move(theme), std::move(settings));
  window->set_root(view);
  // Closed before the daemon answers: the weak handle drops the result.
  app.spawn(
      [] {
        // This job captures nothing, so it cannot touch the view from the worker; only the
        // optional string crosses over to the callback below.
        const auto version = updater::daemon_version();
        return version ? std::optional<std::string>(version->to_string()) : std::nullopt;
      },
      [weak = view.downgrade()](std::optional<std::string> version) {
        if (auto v = weak.upgrade()) {
          (*v)->set_daemon_version(std::move(version));
          // Setting the version only stores it; this is what asks for the repaint that shows it.
          v->notify();
        }
      });
  window->request_frame();
}

}  // namespace korvo::gui::about
