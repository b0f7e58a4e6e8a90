// korvo/platform/web_edit_action.h — the standard editing commands sent to the web view that holds
// the keyboard. Apart from native_view.h because it needs Qt WebEngine, which the program loads
// only with its first web page. UI thread.
//   send_edit_action(EditAction::Copy);
#pragma once

namespace korvo::platform {

enum class EditAction { Copy, Paste, SelectAll };

// Triggers the command on the page of the web view that holds the application's focus (the
// focused widget or one of its ancestors); nothing when no web view does.
void send_edit_action(EditAction action);

}  // namespace korvo::platform
