// korvo/gui/files/files_tab_parts.h — what the Files tab's panel and its rows share: the sizes
// the settings give, and the drag-move and drop steps of outside files. Private to the tab's
// render files.
#pragma once

#include <optional>
#include <string>

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include "korvo/gui/style/appearance.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// The settings' interface font as the kit takes it.
style::Appearance files_appearance(const KorvoView& view);
// A drag move at `pos`: inside `bounds`, `folder` (none: the root) becomes the drop target, and
// a change redraws.
void files_drag_move(KorvoView& view, korvo_ui::Context& cx, QRectF bounds, QPointF pos,
                     std::optional<std::string> folder);
// A drop: the target goes, and the files are uploaded in their order into `destination` (none:
// the root).
void files_drop(KorvoView& view, korvo_ui::Context& cx, const korvo_ui::ExternalPaths& dropped,
                std::optional<std::string> destination);

}  // namespace korvo::gui::files
