// korvo/gui/style/notice.h — the centred notice: one muted line in the middle of the space a page
// leaves free (a folder with nothing in it, a document still loading, the reason a list failed).
//   body.child(centered_notice_static("This folder is empty", theme, appearance));
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// Grows to fill its parent (grow 1, shrink 1, basis 0), centres its content both ways with
// 1.5 rem side padding, and holds `text` centred in `muted` at max(U, 8) px.
korvo_ui::Element centered_notice(std::string text, const Theme& theme,
                                  const Appearance& appearance);
// The same for a fixed text.
korvo_ui::Element centered_notice_static(std::string_view text, const Theme& theme,
                                         const Appearance& appearance);

}  // namespace korvo::gui::style
