// korvo/gui/appearances/appearances_edits.cpp — the operations that publish and store an edit of
// the appearances view: apply, save, the font choice and the theme choice.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/appearances/font_families.h"
#include "korvo/gui/style/process_appearance.h"

namespace korvo::gui::appearances {
namespace {

enum class Side { Light, Dark };

// The side a listed theme belongs to by its appearance; none for another appearance or an id the
// list does not hold.
std::optional<Side> listed_side(const std::vector<DaemonTheme>& themes, std::string_view id) {
  const auto it = std::ranges::find(themes, id, &DaemonTheme::id);
  if (it == themes.end()) return std::nullopt;
  if (it->appearance == "dark") return Side::Dark;
  if (it->appearance == "light") return Side::Light;
  return std::nullopt;
}

}  // namespace

void AppearancesView::notify() const {
  if (notify_) notify_();
}

void AppearancesView::apply() {
  style::publish_energy_mode(settings);
  settings::Settings merged;
  {
    auto shared = shared_settings.borrow_mut();
    settings::merge_changed_fields(settings, synced, *shared);
    merged = *shared;
  }
  synced = merged;
  settings = std::move(merged);
  notify();
}

void AppearancesView::save() const { settings::Settings::save(settings, config_dir); }

void AppearancesView::pick_font(std::string_view family, FontSlot slot) {
  if (slot == FontSlot::Terminal) {
    settings.terminal_font = std::string(family);
  } else if (family == kSystemFontEntry) {
    settings.ui_font.reset();
  } else {
    settings.ui_font = std::string(family);
  }
  open_picker.reset();
  apply();
  save();
}

void set_color_scheme_choice(AppearancesView& view, std::string_view id) {
  Side stored = Side::Light;
  Side in_effect = Side::Light;
  switch (view.settings.color_scheme) {
    case settings::ColorScheme::Light:
      break;
    case settings::ColorScheme::Dark:
      stored = in_effect = Side::Dark;
      break;
    case settings::ColorScheme::Device:
      in_effect = view.window_is_dark() ? Side::Dark : Side::Light;
      stored = listed_side(view.daemon_themes, id).value_or(in_effect);
      break;
  }
  (stored == Side::Dark ? view.settings.theme_dark : view.settings.theme_light) = std::string(id);
  view.apply();
  view.save();
  if (stored == in_effect) (void)view.theme_requests.tx.try_send(std::string(id));
  view.notify();
}

}  // namespace korvo::gui::appearances
