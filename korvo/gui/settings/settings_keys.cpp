// korvo/gui/settings/settings_keys.cpp — the Settings page's keys while it is open. A field being
// edited takes Enter (save) and Escape (the edit ends unsaved) first; the keys it types never come
// here, its text input takes them. With nothing edited, Escape closes the page and any other key
// but Shift drops a machine's removal that waits for its confirmation.
#include "korvo/gui/settings/machines_section.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {
namespace {

// The window's own focus again: the field whose edit ended is no longer drawn.
void leave_field(KorvoView& v) { v.focus_handle.focus(v.window); }

}  // namespace

void settings_key_down(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  SettingsEditing& editing = v.pages.get<SettingsEditing>();
  const std::string& key = e.keystroke.key;
  if (editing.feed_url) {
    if (key == "enter") {
      apply_feed_url_input(v, cx);
      leave_field(v);
    } else if (key == "escape") {
      editing.feed_url = false;
      leave_field(v);
    }
  } else if (editing.relay != RelayField::None) {
    if (key == "enter") {
      save_relay_urls(v, cx);
      if (editing.relay == RelayField::None) leave_field(v);
    } else if (key == "escape") {
      editing.relay = RelayField::None;
      editing.relay_message.clear();
      leave_field(v);
    }
  } else if (key == "escape") {
    close_page(v, cx);
  } else {
    drop_remove_confirm_on_key(v, e.keystroke);
  }
  cx.notify();
}

}  // namespace korvo::gui::settings_page
