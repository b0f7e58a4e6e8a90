// korvo/gui/appearances/appearances_view.cpp — opening the view, and the operations that publish
// and store an edit: apply, save, the font choice and the theme choice.
#include "korvo/gui/appearances/appearances_view.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/appearances/font_families.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/style/process_appearance.h"

namespace korvo::gui::appearances {
namespace {

// Byte order (a common prefix sorts the shorter name first), each name once.
std::vector<std::string> sorted_unique(std::vector<std::string> names) {
  std::ranges::sort(names);
  const auto repeats = std::ranges::unique(names);
  names.erase(repeats.begin(), repeats.end());
  return names;
}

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

AppearancesView::AppearancesView(AppearancesOpening opening)
    : config_dir(std::move(opening.config_dir)),
      settings(opening.shared_settings.get()),
      synced(settings),
      shared_settings(std::move(opening.shared_settings)),
      font_families(sorted_unique(std::move(opening.font_families))),
      mono_families(monospace_families(font_families)),
      daemon_target(std::move(opening.daemon_target)),
      last_fetch(opening.clock.now() - kOpeningFetchLead),
      theme_requests(jobs::Topic<std::string>::open()),
      theme_replies(jobs::Topic<jobs::ThemesMessage>::open()),
      theme(style::default_theme()),
      clock_(&opening.clock),
      window_is_dark_(std::move(opening.window_is_dark)),
      notify_(std::move(opening.notify)) {
  if (std::ranges::find(mono_families, settings.terminal_font) == mono_families.end()) {
    mono_families.push_back(settings.terminal_font);
    std::ranges::sort(mono_families);
  }
  if (!window_is_dark_) window_is_dark_ = [this] { return !style::is_light_theme(theme); };
}

AppearancesView::~AppearancesView() = default;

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
