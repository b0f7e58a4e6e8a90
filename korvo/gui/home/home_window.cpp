#include "korvo/gui/home/home_window.h"

#include <algorithm>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::home {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The word that stands in for the application's logo, which the program does not carry yet.
constexpr float kLogoWordStep = 17;
constexpr float kMinLogoTextSize = 8;

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<HomeState>().open ? "korvo-page-home" : "";
}

// The composer under the application's name, and the notice under it.
Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  const float size = v.settings.ui_font_size;
  const HomeState& home = v.pages.get<HomeState>();
  return div()
      .id("korvo-home-scroll")
      .size_full()
      .overflow_y_scroll()
      .flex()
      .flex_col()
      .items_center()
      .child(div()
                 .id("korvo-home-logo")
                 .text_size(px(std::max(size + kLogoWordStep, kMinLogoTextSize)))
                 .font_weight(700)
                 .child("korvo"))
      .child(render_home_composer(v, window))
      .when(!home.notice.empty(), [&](Element& e) {
        e.child(div()
                    .id("korvo-home-notice")
                    .pt(px(8))
                    .text_size(px(std::max(size - 1, kMinLogoTextSize)))
                    .text_color(to_hsla(v.theme.muted))
                    .child(home.notice));
      });
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<HomeState>();
  pages.make<HomeWindow>(
      HomeWindow{.home_prompt = make_text_field(in.app, in.settings, in.theme,
                                                {"Describe the work…", true, true})});
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain};
}

bool keeps_keys(const KorvoView& v) { return v.pages.get<HomeState>().open; }

void reset_window(KorvoView& v) {
  HomeState& home = v.pages.get<HomeState>();
  home.open = false;
  home.active = false;
  home.notice.clear();
  close_dropdown(home);
}

Element render_home_composer(KorvoView& v, korvo_ui::Window& window) {
  return render_home_prompt(v, window);
}

}  // namespace korvo::gui::home
