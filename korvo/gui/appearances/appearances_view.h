// korvo/gui/appearances/appearances_view.h — the appearances window's state: its own copy of
// the settings and the shared one it publishes to, the font lists, the daemon's themes as last
// listed and the channels of the theme requests, and the operations its controls call: publish
// an edit (`apply`), choose a font, choose a theme. The render reads the fields; everything runs
// on the UI thread, and only the theme workers (korvo/gui/jobs/machine_jobs.h) block.
//   AppearancesView view({config_dir, shared, target, QFontDatabase families, clock});
//   view.settings.corner_radius = 12;
//   view.apply();
//   view.save();
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo_client/control_agents.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::appearances {

// One theme of the daemon's theme.list reply, and the whole reply.
using DaemonTheme = korvo_client::control::ThemeInfo;
using ThemeListing = korvo_client::control::Appearance;

enum class FontSlot { Interface = 0, Terminal = 1 };

// Where a font row's family button was last laid out, in window coordinates; the font picker
// opens from it.
struct ButtonBounds {
  float x = 0, y = 0, width = 0, height = 0;
};

// Whether the window counts as dark (its appearance dark, or vibrant dark), asked when a theme
// is chosen under the Device scheme.
using WindowIsDark = std::function<bool()>;

// A list request starts once a second at most (every 5 s over a machine's SSH target, where each
// request is a new ssh process), and the first one at once: the last one is taken to lie further
// back than that when the window opens.
inline constexpr std::chrono::seconds kThemeListInterval{1};
inline constexpr std::chrono::seconds kMachineThemeListInterval{5};
inline constexpr std::chrono::seconds kOpeningFetchLead{11};
// kMachineThemeListInterval for an SSH target, else kThemeListInterval.
std::chrono::seconds theme_list_interval_for(const korvo_client::control::Endpoint& target);

// What the window opens with.
struct AppearancesOpening {
  std::filesystem::path config_dir;
  SharedSettings shared_settings;
  jobs::ControlTarget daemon_target;       // none: every request answers kNoDaemon
  std::vector<std::string> font_families;  // as the text system reports them
  const korvo_ui::Clock& clock;
  // Unset: the window counts as dark unless its own theme is light (the desktop's colour-scheme
  // preference is not read).
  WindowIsDark window_is_dark{};
  std::function<void()> notify{};  // redraws the window
  std::chrono::seconds theme_list_interval = kThemeListInterval;
};

class AppearancesView {
 public:
  // Takes a copy of the shared settings, sorts the families by byte order without repeats and
  // keeps the monospace ones (with the terminal font among them), and sets `last_fetch` so that
  // the first refresh lists the daemon's themes at once.
  explicit AppearancesView(AppearancesOpening opening);
  ~AppearancesView();
  AppearancesView(const AppearancesView&) = delete;
  AppearancesView& operator=(const AppearancesView&) = delete;

  // Publishes `settings`: the corner radius and energy flag (style::publish_energy_mode), then
  // this window's changes since its last sync merged into the shared copy, which becomes this
  // window's copy again; redraws. A field another window changed meanwhile survives. No save.
  void apply();
  // Settings::save of `settings` into `config_dir`.
  void save() const;
  // The family chosen in a font picker: the terminal font, or the interface font ("System"
  // unsets it, meaning the system's). Closes the picker, applies and saves.
  void pick_font(std::string_view family, FontSlot slot);
  // The refresh step, every 100 ms: takes the shared settings when another window changed them,
  // starts a worker for each chosen theme, starts a list request once a second while none is
  // running, and takes in the workers' replies; redraws when anything changed.
  void refresh();
  // A theme request is running.
  bool fetch_in_flight() const { return requests_in_flight > 0; }
  bool window_is_dark() const { return window_is_dark_(); }
  void notify() const;

  std::filesystem::path config_dir;
  settings::Settings settings;  // the copy every control edits
  settings::Settings synced;    // the shared copy as this window last took it
  SharedSettings shared_settings;
  std::vector<std::string> font_families;
  std::vector<std::string> mono_families;
  std::vector<DaemonTheme> daemon_themes;
  std::string active_theme;
  jobs::ControlTarget daemon_target;
  korvo_ui::Instant last_fetch;  // when the last timed list request started
  std::chrono::seconds theme_list_interval;
  // Workers started and not yet answered. A timed list starts only when none is, so that at
  // most one runs at a time even when a chosen theme's reply comes first.
  int requests_in_flight = 0;
  jobs::Topic<std::string> theme_requests;         // ids chosen, not yet sent
  jobs::Topic<jobs::ThemesMessage> theme_replies;  // the workers' results
  korvo_ui::FocusHandle focus_handle;
  std::array<SharedCell<ButtonBounds>, 2> font_button_bounds;  // by FontSlot
  style::Theme theme;  // draws this window: the daemon's active theme, else the default
  bool custom_transparency = false;
  bool custom_corners = false;
  std::optional<FontSlot> open_picker;

 private:
  const korvo_ui::Clock* clock_;
  WindowIsDark window_is_dark_;
  std::function<void()> notify_;
};

// The theme chosen in the list: stored for the side the scheme names (under Device, the side of
// the theme's listed appearance, else the side in effect), applied and saved; sent to the daemon
// when that side is the one in effect. Redraws.
void set_color_scheme_choice(AppearancesView& view, std::string_view id);

}  // namespace korvo::gui::appearances
