// korvo/gui/appearances/appearances_page.h — the Appearances window's root: the view's state
// (appearances_view.h) with the window's frame, its sections, the font picker and the refresh
// loop that runs the view's refresh step every 100 ms for as long as the page lives. The style
// handlers (style/appearance_handlers.h) edit it through AppearanceEdits. UI thread.
//   auto page = korvo_ui::Entity<AppearancesPage>::create(app, app, window, std::move(inputs));
//   window.set_root(page);  AppearancesPage::start(page);
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QPointF>

#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/style/appearance_handlers.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class App;
class Window;
class Context;
}  // namespace korvo_ui

namespace korvo::gui::appearances {

inline constexpr korvo_ui::Duration kRefreshPeriod = std::chrono::milliseconds(100);
inline constexpr korvo_ui::Duration kPickerFade = std::chrono::milliseconds(140);

// What the opener hands the window.
struct AppearancesInputs {
  std::filesystem::path config_dir;
  SharedSettings shared_settings;
  jobs::ControlTarget daemon_target;  // none: the theme list stays empty
  std::chrono::seconds theme_list_interval = kThemeListInterval;
  WindowIsDark window_is_dark{};
  // The text system's families; asked once, when the window opens.
  std::function<std::vector<std::string>()> font_families;
};

class AppearancesPage final : public style::AppearanceEdits {
 public:
  AppearancesPage(korvo_ui::App& app, korvo_ui::Window& window, AppearancesInputs inputs);

  // Gives the page its handle for the listeners it draws and starts the refresh loop, which holds
  // the page weakly and ends once it is gone.
  static void start(const korvo_ui::Entity<AppearancesPage>& page);

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);

  // Escape: closes the open font picker, else the window.
  void handle_escape();
  void close_font_picker();
  // A left press on the backdrop: on a family button its toggle, elsewhere the picker closes.
  void press_on_backdrop(QPointF at);
  // The family button: opens this slot's picker, or closes it when it is the open one.
  void toggle_font_picker(FontSlot slot);
  void step_font_size(FontSlot slot, int direction);
  // A scheme segment: only a different scheme is stored, applied and saved.
  void choose_color_scheme(settings::ColorScheme scheme);
  void close_window();

  AppearancesView& view() { return view_; }
  const AppearancesView& view() const { return view_; }

  // AppearanceEdits.
  settings::Settings& edited() override { return view_.settings; }
  const style::Theme& theme() const override { return view_.theme; }
  void apply() override { view_.apply(); }
  void save() override { view_.save(); }
  void repaint() override { view_.notify(); }

 private:
  korvo_ui::Element color_scheme_section(float ui_size);
  korvo_ui::Element theme_section(float ui_size);
  korvo_ui::Element theme_row(const DaemonTheme& listed, float ui_size);
  korvo_ui::Element fonts_section(float ui_size, float window_height);
  korvo_ui::Element font_row(FontSlot slot, float ui_size, float window_height);
  korvo_ui::Element font_picker(FontSlot slot, float text_size, float window_height);
  korvo_ui::Element transparency_section(float ui_size);
  korvo_ui::Element window_section(float ui_size);
  korvo_ui::Element terminal_section(float ui_size);

  korvo_ui::App& app_;
  korvo_ui::Window& window_;
  AppearancesView view_;
  korvo_ui::WeakEntity<AppearancesPage> self_;
  korvo_ui::Task refresh_task_;
};

}  // namespace korvo::gui::appearances
