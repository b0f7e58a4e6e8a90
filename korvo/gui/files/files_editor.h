// korvo/gui/files/files_editor.h — the Files tab's document editor: the document's multi-line
// field configured for code (the terminal font, line numbers with change marks, the caret's band,
// smart keys, read-only outside an edit), wrapped in a scroll container that brings the caret
// into view once per caret move, with the editor's eleven line actions in the "MdEditor" key
// context. The document view places it; the field holds the text.
//   column.child(render_files_editor(view, window));
// UI thread only.
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// Room above and below the text inside the editor's scroll container.
inline constexpr float kEditorPaddingY = 8.0f;

// The editor element ("korvo-files-editor") for the open document; an empty element while no
// editor session exists. Configures the window's editor field on every frame (a change of a
// setting redraws, an unchanged one does not) and hands it the container's viewport height.
korvo_ui::Element render_files_editor(KorvoView& view, korvo_ui::Window& window);

// The scroll offset (positive: towards the end) that shows a caret line at `top` (from the
// content's top, padding included) and `height` tall in a viewport `viewport` tall now scrolled
// to `offset`: unchanged when the line is in sight, else the line's top at the viewport's top
// (when above) or its bottom at the viewport's bottom (when below).
float caret_scroll_offset(float offset, float viewport, float top, float height);

}  // namespace korvo::gui::files
