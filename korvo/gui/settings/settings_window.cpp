/*
 * Answers the window's questions about the Settings page from records kept in the view's page
 * states. make_window_records has to come first, because the other functions fetch SettingsWindow
 * and SettingsEditing without asking whether they exist. Drawing, keys, focus and the countdown
 * all depend on the one `open` flag, so reset_window ends them together. While a pairing code
 * shows, window_due gives the instant to wait for and tick_seconds_clock then reports whether the
 * shown second has changed.
 */
#include "korvo/gui/settings/settings_window.h"

#include <algorithm>
#include <cstdint>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_commands.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/connector.h"

namespace korvo::gui::settings_page {
namespace {

using Instant = std::chrono::steady_clock::time_point;

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<SettingsWindow>().open ? "korvo-page-settings" : "";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout& layout) {
  return render_settings_page(v, window, page_area(v, layout));
}

bool keeps_keys(const KorvoView& v) { return v.pages.get<SettingsWindow>().open; }

// Both the pump step and its wait ask this, so the window is not woken each second for a countdown
// that is not on screen.
bool countdown_shown(const KorvoView& v) {
  return v.pages.get<SettingsWindow>().open && v.remote_access.pairing_code.has_value();
}

// The next whole second of the wall clock, as an instant of the window's clock.
Instant next_wall_second(Instant now) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // The remainder is how far the current second has run: at 12.3 s it is 0.3 s, so 0.7 s is added.
  // On an exact second a full second is added, so the result is later than `now`.
  return now + (std::chrono::seconds(1) - since_epoch % std::chrono::seconds(1));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<SettingsEditing>();
  pages.make<MachinesSection>();
  // The examples in the relay placeholder are addresses a person would run a relay at, not
  // relays that exist.
  auto field = [&](const FieldSpec& spec) {
    return make_text_field(in.app, in.settings, in.theme, spec);
  };
  SettingsWindow& page = pages.make<SettingsWindow>(SettingsWindow{
      .notice = {},
      .feed_url = field({"Feed URL", false, false}),
      .relay_urls = field({"https://relay.example.com, https://relay2.example.com", false, false}),
      .relay_secret = field({"Project API secret", false, false})});
  // Set through the reference make returns, so it changes the stored record's field.
  page.relay_secret->masked = true;
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Slide};
}

KeyArea key_area() { return {.open = &keeps_keys, .keys = &settings_key_down}; }

// Ends the page and both kinds of edit but leaves the fields' text, the notice and the pairing
// choice as they are; open_page clears the notice.
void reset_window(KorvoView& v) {
  v.pages.get<SettingsWindow>().open = false;
  SettingsEditing& editing = v.pages.get<SettingsEditing>();
  editing.feed_url = false;
  editing.relay = RelayField::None;
}

void open_page(KorvoView& v) {
  SettingsWindow& page = v.pages.get<SettingsWindow>();
  page.open = true;
  page.notice.reset();
  page.agent_found = korvo_client::connector::agent_binary().has_value();
}

std::optional<korvo_ui::FocusHandle> focus_target(const KorvoView& v) {
  const SettingsWindow& page = v.pages.get<SettingsWindow>();
  const SettingsEditing& editing = v.pages.get<SettingsEditing>();
  if (!page.open) return std::nullopt;
  // The feed URL is asked first, so it would win if a relay field were marked as edited too.
  if (editing.feed_url) return page.feed_url->focus;
  switch (editing.relay) {
    case RelayField::Urls:
      return page.relay_urls->focus;
    case RelayField::Secret:
      return page.relay_secret->focus;
    case RelayField::None:
      break;
  }
  return std::nullopt;
}

void close_page(KorvoView& v, korvo_ui::Context& cx) {
  // The edit flags go before the focus moves, so focus_target no longer names an input when the
  // view takes the focus.
  reset_window(v);
  v.focus_handle.focus(v.window);
  cx.notify();
}

bool tick_seconds_clock(KorvoView& v, korvo_ui::Context&) {
  if (!countdown_shown(v)) return false;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A wall clock set before 1970 counts as second 0.
  const std::int64_t seconds = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
  std::int64_t& shown = v.pages.get<SettingsWindow>().seconds_clock;
  // Tests for a difference, not for a later second, so the countdown also redraws after the wall
  // clock is set back. Further passes within one second return false.
  if (seconds == shown) return false;
  shown = seconds;
  return true;
}

std::optional<Instant> window_due(const KorvoView& v, Instant now) {
  if (!countdown_shown(v)) return std::nullopt;
  return next_wall_second(now);
}

}  // namespace korvo::gui::settings_page
