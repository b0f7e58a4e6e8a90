#include "korvo/gui/settings/settings_actions.h"

#include <utility>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/connector.h"
#include "korvo_client/relay.h"

namespace korvo::gui::settings_page {
namespace {

constexpr std::string_view kBlanks = " \t\n\r\f\v";

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string text_of(const TextField& field) { return field->shared_text->text(); }

// Starting counts: the connector is on its way up, so a click stops it and relays reach it.
bool remote_access_on(const KorvoView& v) {
  return v.remote_access.phase != remote_access::ConnectorPhase::Off;
}

}  // namespace

std::string joined_urls(const std::vector<std::string>& urls) {
  std::string out;
  for (const auto& url : urls) {
    if (!out.empty()) out += ", ";
    out += url;
  }
  return out;
}

void toggle_remote_access(KorvoView& v, korvo_ui::Context& cx) {
  RemoteAccess& access = *v.shell.ports().remote_access;
  if (remote_access_on(v)) {
    access.turn_off();
    set_connector(v.shared_settings, v.config_dir, false);
    v.pages.get<SettingsWindow>().notice = "Remote access off.";
  } else if (!korvo_client::connector::agent_binary()) {
    v.pages.get<SettingsWindow>().notice = "korvo-agent is not installed next to korvo.";
  } else {
    access.turn_on(false);
    set_connector(v.shared_settings, v.config_dir, true);
  }
  v.remote_access = access.poll();
  cx.notify();
}

void edit_relay_field(KorvoView& v, korvo_ui::Context& cx, RelayField field) {
  if (v.pages.get<SettingsEditing>().relay == field) return;
  if (v.pages.get<SettingsEditing>().relay != RelayField::None) {
    save_relay_urls(v, cx);
    if (v.pages.get<SettingsEditing>().relay != RelayField::None) return;
  }
  const auto& relay = v.settings.relay;
  TextField& input = field == RelayField::Secret ? v.pages.get<SettingsWindow>().relay_secret
                                                 : v.pages.get<SettingsWindow>().relay_urls;
  const std::string text =
      field == RelayField::Secret ? relay.secret.value_or("") : joined_urls(relay.url);
  input.update([&](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text(text, fcx); });
  input->focus.focus(v.window);
  v.pages.get<SettingsEditing>().relay_message.clear();
  v.pages.get<SettingsEditing>().relay = field;
  cx.notify();
}

void save_relay_urls(KorvoView& v, korvo_ui::Context& cx) {
  switch (v.pages.get<SettingsEditing>().relay) {
    case RelayField::None:
      return;
    case RelayField::Secret: {
      std::string secret = trimmed(text_of(v.pages.get<SettingsWindow>().relay_secret));
      v.settings.relay.secret =
          secret.empty() ? std::nullopt : std::optional<std::string>(std::move(secret));
      break;
    }
    case RelayField::Urls: {
      auto urls =
          korvo_client::relay::parse_urls(text_of(v.pages.get<SettingsWindow>().relay_urls));
      if (!urls) {
        v.pages.get<SettingsEditing>().relay_message = "Not saved: " + urls.error();
        cx.notify();
        return;
      }
      v.settings.relay.url = *std::move(urls);
      break;
    }
  }
  v.pages.get<SettingsEditing>().relay = RelayField::None;
  save_relay_settings(v, cx);
}

void save_relay_settings(KorvoView& v, korvo_ui::Context& cx) {
  v.save_settings();
  if (remote_access_on(v)) {
    v.shell.ports().remote_access->restart();
    v.pages.get<SettingsEditing>().relay_message = "Saved. Remote access is restarting to use it.";
  } else {
    v.pages.get<SettingsEditing>().relay_message =
        "Saved. Remote access will use it the next time it starts.";
  }
  cx.notify();
}

void reset_relay_settings(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<SettingsEditing>().relay = RelayField::None;
  v.settings.relay.url.clear();
  v.settings.relay.secret.reset();
  save_relay_settings(v, cx);
}

void begin_feed_url_edit(KorvoView& v, korvo_ui::Context& cx) {
  TextField& input = v.pages.get<SettingsWindow>().feed_url;
  const std::string saved = v.settings.update_feed_url.value_or("");
  input.update([&](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text(saved, fcx); });
  input->focus.focus(v.window);
  v.pages.get<SettingsEditing>().feed_url = true;
  cx.notify();
}

void apply_feed_url_input(KorvoView& v, korvo_ui::Context& cx) {
  std::string url = trimmed(text_of(v.pages.get<SettingsWindow>().feed_url));
  v.settings.update_feed_url =
      url.empty() ? std::nullopt : std::optional<std::string>(std::move(url));
  v.pages.get<SettingsEditing>().feed_url = false;
  set_update_channel(v, cx);
}

void reset_feed_url(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<SettingsEditing>().feed_url = false;
  v.settings.update_feed_url.reset();
  set_update_channel(v, cx);
}

void set_update_channel(KorvoView& v, korvo_ui::Context& cx) {
  v.save_settings();
  // Pushing compares against the window's own copy, which already holds the change: the updater
  // is pointed here, not by the push.
  v.updater->reload(
      updater::FeedConfig::resolve(v.settings.update_channel, v.settings.update_feed_url));
  cx.notify();
}

}  // namespace korvo::gui::settings_page
