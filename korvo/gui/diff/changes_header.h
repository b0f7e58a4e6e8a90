// korvo/gui/diff/changes_header.h — the Changes page's own rows, drawn from their inputs
// (page_inputs.h): the header of controls and the search row above its file list, the divider
// between the list and the body, and the status bar.
//   root.child(changes_page_header(in));
#pragma once

#include <string>

#include "korvo/gui/diff/page_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

// The branch, the open note count, refresh, list or tree, and the Layout and Show menus.
korvo_ui::Element changes_page_header(const HeaderInputs& in);
// The search field over the file list, with its clear button once it holds text.
korvo_ui::Element changes_search_row(const HeaderInputs& in);
// The draggable divider beside (`side_by_side`) or under the list, `list_width` wide.
korvo_ui::Element changes_divider(const PageLook& look, const PageCommandSink& on,
                                  bool side_by_side, float list_width);
// The status bar with `status`.
korvo_ui::Element changes_status_bar(const PageLook& look, std::string status);

}  // namespace korvo::gui::diff
