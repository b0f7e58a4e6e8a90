// korvo/gui/window/palette/workspace_picker.h — the "Open Workspace" dialog over the window: the
// endpoint button and its menu, the path row (the path field while it is edited), the folders of
// the window's folder picker as a virtual list, and the footer with "Hidden", "Open this folder"
// and "Open with new worktree". Its backdrop has no click handler: a click beside the box does
// nothing. The overlay pass draws it last, above every other overlay. UI thread.
//   root.child(palette::workspace_picker::render(view, window, width, height));
#pragma once

#include <optional>

#include "korvo_ui/element.h"
#include "korvo_ui/handles.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::palette::workspace_picker {

// The box: clamp(viewport width − 32, 320, 760) wide, clamp(viewport height − 76, 220, 900) high.
float box_width(float viewport_width);
float box_height(float viewport_height);

// The dialog (its box faded in under "korvo-picker-enter"), or an empty element while the
// picker is closed.
korvo_ui::Element render(KorvoView& view, korvo_ui::Window& window, float viewport_width,
                         float viewport_height);

// What holds the keys while the picker is open: the path field while it is edited, else the
// dialog's box. None while it is closed.
std::optional<korvo_ui::FocusHandle> focus_target(const KorvoView& view);

}  // namespace korvo::gui::palette::workspace_picker
