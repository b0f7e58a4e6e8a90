// korvo/gui/appearances/appearances_view.cpp — opening the view: its settings, font lists and
// theme topics (the operations on an edit: appearances_edits.cpp).
#include "korvo/gui/appearances/appearances_view.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/gui/appearances/font_families.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/style/process_appearance.h"

namespace korvo::gui::appearances {
namespace {

// Byte order (a common prefix sorts the shorter name first), each name once.
std::vector<std::string> sorted_unique(std::vector<std::string> names) {
  // `unique` compares neighbours only, so the names must be sorted first. It moves the surplus to
  // the end, and the erase then cuts that off.
  std::ranges::sort(names);
  const auto repeats = std::ranges::unique(names);
  names.erase(repeats.begin(), repeats.end());
  return names;
}

}  // namespace

// Members are initialised in the order the class declares them, and several depend on it:
// `settings` is read from the shared cell before the cell is moved, `synced` copies `settings`,
// and `mono_families` filters the already sorted `font_families`.
AppearancesView::AppearancesView(AppearancesOpening opening)
    : config_dir(std::move(opening.config_dir)),
      settings(opening.shared_settings.get()),
      synced(settings),
      shared_settings(std::move(opening.shared_settings)),
      font_families(sorted_unique(std::move(opening.font_families))),
      mono_families(monospace_families(font_families)),
      daemon_target(std::move(opening.daemon_target)),
      last_fetch(opening.clock.now() - kOpeningFetchLead),
      theme_list_interval(opening.theme_list_interval),
      theme_requests(jobs::Topic<std::string>::open()),
      theme_replies(jobs::Topic<jobs::ThemesMessage>::open()),
      theme(style::default_theme()),
      clock_(&opening.clock),
      window_is_dark_(std::move(opening.window_is_dark)),
      notify_(std::move(opening.notify)) {
  // The configured terminal font is offered even if the system lacks it or its name fails the
  // monospace test. Appending breaks the byte order, hence the second sort; `font_families` is
  // left as it was.
  if (std::ranges::find(mono_families, settings.terminal_font) == mono_families.end()) {
    mono_families.push_back(settings.terminal_font);
    std::ranges::sort(mono_families);
  }
  // The fallback reads `theme` at each call, so it follows a later theme change.
  if (!window_is_dark_) window_is_dark_ = [this] { return !style::is_light_theme(theme); };
}

AppearancesView::~AppearancesView() = default;

std::chrono::seconds theme_list_interval_for(const korvo_client::control::Endpoint& target) {
  return std::holds_alternative<korvo_client::control::SshEndpoint>(target.kind())
             ? kMachineThemeListInterval
             : kThemeListInterval;
}

}  // namespace korvo::gui::appearances
