// korvo/gui/files/files_document.h — the Files tab's document view in the window: drawn from the
// window's state every frame (files_doc_render.h draws it), after its two caches (the find
// matches, the line diff) are brought up to date; and what its buttons do. UI thread.
//   zone.child(render_files_document(view, window));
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

// An empty element while no document is open.
korvo_ui::Element render_files_document(KorvoView& view, korvo_ui::Window& window);

// The split button: into editing, then the editor alone or beside the preview; going beside
// the preview without room for it widens the sidebar to its wide state.
void files_toggle_split(KorvoView& view, korvo_ui::Context& cx);
// The tree toggle: the file tree hidden or shown, saved with the settings.
void files_toggle_tree(KorvoView& view, korvo_ui::Context& cx);
// The tab's layout flags at the right sidebar's `width`, written before the tab is built.
void update_files_layout_flags(KorvoView& view, float width);
// "Keep Mine": the newer stamp on disk becomes the known one; the text stays.
void files_keep_mine(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::files
