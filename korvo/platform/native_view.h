// korvo/platform/native_view.h — what the window asks of a native child it hosts (the embedded
// web view), on any widget: a key the element layer left unhandled passed on to the focused
// native widget, whether the keyboard is inside a native view, and the view's rounded corners.
// The editing commands of a web view are web_edit_action.h's. UI thread; every call answers no
// or does nothing when there is no window or no focused widget.
//   if (native_view_has_focus(view)) forward_key_to_first_responder(view, key);
#pragma once

class QKeyEvent;
class QWidget;

namespace korvo::platform {

// Sends a copy of `key` to the focused widget of `view`'s window and answers yes; no without a
// window or a focused widget, and no while a forwarded key is being delivered (the focused
// widget may be the one that forwards).
bool forward_key_to_first_responder(QWidget* view, const QKeyEvent& key);

// Whether the focused widget of `view`'s window is `view` or a widget inside it.
bool native_view_has_focus(const QWidget* view);

// Clips `view` to a rectangle with rounded corners of `radius` px: all four, or only the
// bottom-right one. A radius of 0 or less removes the clip.
void set_native_view_corners(QWidget* view, bool all, float radius);

}  // namespace korvo::platform
