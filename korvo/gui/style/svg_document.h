// korvo/gui/style/svg_document.h — how the kit's builders take an icon: the SVG document as a
// shared buffer (what icon_bytes gives), drawn in the element's text colour. Sharing one buffer per
// icon lets the rasteriser's cache find it again every frame without copying the text.
//   square_icon_button("korvo-close", icon_bytes("x"), ButtonKind::Ghost, theme, 22)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "korvo_ui/element.h"

namespace korvo::gui::style {

using SvgDocument = std::shared_ptr<const std::vector<std::uint8_t>>;

// An SVG element of `document` painted in the element's text colour (strokes in currentColor).
// The caller sizes it.
inline korvo_ui::Element svg_element(SvgDocument document) {
  korvo_ui::Element e = korvo_ui::svg_from_bytes(std::move(document));
  std::get<korvo_ui::SvgContent>(e.content()).tint_with_text = true;
  return e;
}

}  // namespace korvo::gui::style
