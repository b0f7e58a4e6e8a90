// korvo/gui/window/dialogs/dialogs.h — answering the window's inline dialog (its openers are
// dialog_openers.h): `submit_dialog` (Enter) checks the typed answer in the kind's order and then
// acts: a setting changed at once, or a request on a worker whose answer comes back as a result.
// Every failed check is one error toast and closes the dialog. UI thread.
//   begin_rename_session(view, cx, "work");  ...  submit_dialog(view, cx);
#pragma once

#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Answers the open dialog (Enter); nothing when none is open.
void submit_dialog(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
