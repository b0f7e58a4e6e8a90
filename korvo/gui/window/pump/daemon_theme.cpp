/*
 * Keeps a window's terminal theme in step with the daemon of its current endpoint. Each pump pass
 * may start a listing, then drains the answers, then may ask for the wanted theme. Listings and
 * theme requests share one in-flight flag and one result channel, and every answer carries the
 * endpoint it was asked for. The state lives in the view's `DaemonTheme`; jobs receive copies of
 * what they need, and the view changes only when their answers are drained.
 */
#include "korvo/gui/window/pump/daemon_theme.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPalette>

#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/jobs/machine_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr auto kLocalInterval = 2s;
constexpr auto kMachineInterval = 5s;
constexpr int kInactiveFactor = 5;
// A new endpoint's first poll is due this long ago, so that it runs at once while active.
constexpr auto kSwitchHeadStart = 5s;

// Whether `seen` (outer none: nothing yet) is `endpoint`. Spelled out: optional's own comparison
// would take an empty inner value for a different endpoint than this computer's.
bool is_endpoint(const std::optional<std::optional<std::string>>& seen,
                 const std::optional<std::string>& endpoint) {
  return seen.has_value() && *seen == endpoint;
}

// Active gives 2 s for this computer and 5 s for a machine; inactive gives 10 s and 25 s.
std::chrono::seconds poll_interval(const KorvoView& v) {
  const std::chrono::seconds base = v.endpoint ? kMachineInterval : kLocalInterval;
  return v.shell.application_active(v.window_active) ? base : base * kInactiveFactor;
}

// Starts `job` for the current endpoint; the in-flight flag holds until its result arrives.
template <class Job>
bool start_request(KorvoView& v, korvo_ui::Context& cx, Job job) {
  DaemonTheme& t = *v.core.daemon_theme;
  t.in_flight = true;
  // Set for a theme request too, so asking for a theme also puts off the next listing by a full
  // interval.
  t.last_poll = cx.app().now();
  auto started = jobs::start_job(
      v.results->themes.tx, [job = std::move(job), target = control_target(v, v.endpoint),
                             endpoint = v.endpoint]() mutable {
        jobs::ThemesMessage message = job(std::move(target));
        // Every job started here must answer with a `ThemeList`; `std::get` throws for any other
        // alternative.
        std::get<jobs::ThemeList>(message).endpoint = std::move(endpoint);
        return message;
      });
  if (!started_or_toast(v, cx, started)) {
    // No answer will come to clear the flag, so it is cleared here. `last_poll` stays at now, so a
    // listing that failed to start is retried after the interval and not on the next tick.
    t.in_flight = false;
    return false;
  }
  return true;
}

void poll(KorvoView& v, korvo_ui::Context& cx) {
  DaemonTheme& t = *v.core.daemon_theme;
  const auto now = cx.app().now();
  if (!is_endpoint(t.polled_endpoint, v.endpoint)) {
    t.polled_endpoint = v.endpoint;
    // While active this covers either interval, 2 s or 5 s. While inactive the first poll still
    // waits out the rest: 5 s more for this computer, 20 s more for a machine.
    t.last_poll = now - kSwitchHeadStart;
  }
  // A clock that went backwards is not due.
  if (t.in_flight || now < t.last_poll) return;
  // The cast drops fractions: 1.9 s counts as 1 s and is not yet due at an interval of 2 s.
  const auto since = std::chrono::duration_cast<std::chrono::seconds>(now - t.last_poll);
  if (since < poll_interval(v)) return;
  start_request(v, cx,
                [](jobs::ControlTarget target) { return jobs::theme_list(std::move(target)); });
}

bool take_results(KorvoView& v) {
  DaemonTheme& t = *v.core.daemon_theme;
  bool changed = false;
  while (auto message = v.results->themes.rx.try_recv()) {
    // Cleared before the answer is judged, since a failed or outdated one also ends the request;
    // otherwise polling would stop for good.
    t.in_flight = false;
    auto& list = std::get<jobs::ThemeList>(*message);
    if (list.endpoint != v.endpoint || !list.themes) continue;
    // Recorded even when the listing is unchanged, because `select` acts only on a listing from
    // the current endpoint, and two endpoints can have equal listings.
    t.listed_endpoint = list.endpoint;
    if (*list.themes == t.listing) continue;
    t.listing = *std::move(list.themes);
    v.theme = terminal_theme_for(t.listing.current, t.session_colors);
    v.shared_theme.set(v.theme);
    changed = true;
  }
  return changed;
}

void select(KorvoView& v, korvo_ui::Context& cx) {
  DaemonTheme& t = *v.core.daemon_theme;
  // After a switch the old listing is still held; waiting for the new endpoint's own keeps its
  // theme ids from being judged against another daemon's.
  if (t.in_flight || !is_endpoint(t.listed_endpoint, v.endpoint)) return;
  using settings::ColorScheme;
  const ColorScheme scheme = v.settings.color_scheme;
  const bool dark = scheme == ColorScheme::Dark ||
                    (scheme == ColorScheme::Device && t.system_dark && t.system_dark());
  const std::string wanted =
      dark ? v.settings.theme_dark.value_or(std::string(appearances::kDefaultDarkTheme))
           : v.settings.theme_light.value_or(std::string(appearances::kDefaultLightTheme));
  auto request = std::make_pair(v.endpoint, wanted);
  if (t.last_request == request) return;
  // Remembered before the checks below, so a theme that is unlisted or already active counts as
  // handled too. If the daemon's theme is later changed elsewhere, the window does not force it
  // back. Only the latest pair is kept: going from one theme to another and back asks again.
  t.last_request = std::move(request);
  const bool listed = std::any_of(t.listing.themes.begin(), t.listing.themes.end(),
                                  [&](const auto& theme) { return theme.id == wanted; });
  if (!listed || t.listing.current == wanted) return;
  start_request(v, cx, [wanted](jobs::ControlTarget target) {
    return jobs::use_theme(std::move(target), wanted);
  });
}

}  // namespace

SystemIsDark system_is_dark(const AppShell& shell) {
  // The shell is captured by reference and must outlive the returned function.
  return [&shell] {
    if (const auto dark = shell.desktop_prefers_dark()) return *dark;
    if (QGuiApplication::instance() == nullptr) return false;
    // Lightness runs from 0 to 255, so the lower half counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  };
}

style::Theme terminal_theme_for(const std::string& active_id,
                                const std::optional<terminal::FormThemeColors>& session) {
  if (auto palette = appearances::theme_catalogue(active_id)) {
    return appearances::theme_from_palette(*palette);
  }
  if (session) return appearances::theme_from_tokens(terminal::theme_from_colors(*session));
  return appearances::theme_from_tokens(terminal::default_theme_tokens());
}

bool keep_daemon_theme(KorvoView& v, korvo_ui::Context& cx) {
  // Results come before selection so that an answer drained in this pass frees the request slot
  // and supplies the listing `select` reads.
  poll(v, cx);
  const bool changed = take_results(v);
  select(v, cx);
  return changed;
}

std::optional<steady_clock::time_point> daemon_theme_poll_due(const KorvoView& v) {
  const DaemonTheme& t = *v.core.daemon_theme;
  if (t.in_flight) return std::nullopt;
  // The clock's epoch stands for "overdue": `last_poll` still belongs to the previous endpoint and
  // says nothing about this one.
  if (!is_endpoint(t.polled_endpoint, v.endpoint)) return steady_clock::time_point{};
  return t.last_poll + poll_interval(v);
}

}  // namespace korvo::gui
