// korvo/gui/settings/settings_actions.h — the settings page's remote-access switch, relay editing
// and update feed: what they write and the messages they leave under each group. UI thread; the
// connector's start, stop and restart run on the remote-access control's workers.
//   edit_relay_field(view, cx, RelayField::Urls);  ...  save_relay_urls(view, cx);
#pragma once

#include "korvo/gui/settings/settings_editing.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::settings_page {

// On while remote access runs or starts: stops it; else starts it when korvo-agent is installed
// beside korvo. `connector` follows, written alone into the shared settings; the page's status
// line says what happened.
void toggle_remote_access(KorvoView& view, korvo_ui::Context& cx);

// Starts editing `field` in its focused input, committing the other one first; a commit that fails
// keeps it open.
void edit_relay_field(KorvoView& view, korvo_ui::Context& cx, RelayField field);
// Commits the relay field being edited: unparsable URLs leave "Not saved: {}" and nothing saved.
void save_relay_urls(KorvoView& view, korvo_ui::Context& cx);
// Saves, and restarts a running or starting connector so that it takes the relays.
void save_relay_settings(KorvoView& view, korvo_ui::Context& cx);
// Forgets the relay addresses and the secret: the edit ends, and it saves as above.
void reset_relay_settings(KorvoView& view, korvo_ui::Context& cx);

// The feed field gets the saved override (or nothing) and the focus, and the edit begins.
void begin_feed_url_edit(KorvoView& view, korvo_ui::Context& cx);
// The typed feed URL, trimmed; empty forgets the override.
void apply_feed_url_input(KorvoView& view, korvo_ui::Context& cx);
void reset_feed_url(KorvoView& view, korvo_ui::Context& cx);
// Saves and points the updater at the feed of the channel and feed URL (the environment's feed
// still wins).
void set_update_channel(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::settings_page
