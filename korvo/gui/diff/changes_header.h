// korvo/gui/diff/changes_header.h — the Changes page's rows above its file list: the header of
// controls and the search row, and the interface font the page's fields take.
//   root.child(changes_page_header(view));
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
namespace style {
struct Appearance;
}  // namespace style
}  // namespace korvo::gui

namespace korvo::gui::diff {

// The window's interface font for the page's controls and fields.
style::Appearance changes_appearance(const KorvoView& view);
// The branch, the open note count, refresh, list or tree, and the Layout and Show menus.
korvo_ui::Element changes_page_header(KorvoView& view);
// The search field over the file list, with its clear button once it holds text.
korvo_ui::Element changes_search_row(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::diff
