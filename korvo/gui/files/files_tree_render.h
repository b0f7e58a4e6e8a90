// korvo/gui/files/files_tree_render.h — the Files tab's tree panel as element trees, drawn from
// its inputs (files_view_inputs.h): the top bar (machine, New, Upload, Refresh), the folder row,
// the body's four states (skeleton, notice, error line and rows), the rows with their marks and
// the drop-target outline, and the drop zones for files dragged in from outside.
//   zone.child(render_tree_panel(std::make_shared<const TreeInputs>(std::move(in))));
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "korvo/gui/files/files_view_inputs.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::files {

// The panel inside its drop zone "korvo-files-drop", filling what it is given.
korvo_ui::Element render_tree_panel(std::shared_ptr<const TreeInputs> in);

// Item `index` of the tree's list: an entry row, a loading row, or an empty element. `window`
// tells whether outside files are dragged over it.
korvo_ui::Element render_tree_row(const TreeInputs& in, std::size_t index,
                                  korvo_ui::Window& window);

// A zone `id` whose border shows in `dragged_border` while outside files are over it; it takes
// them into the root.
korvo_ui::Element render_drop_zone(const FilesCommandSink& on, std::string id,
                                   style::Rgba dragged_border);

}  // namespace korvo::gui::files
