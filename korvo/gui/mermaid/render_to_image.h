// korvo/gui/mermaid/render_to_image.h — one diagram drawn: the renderer's SVG rasterised at twice
// its size (at most 3000 px a side) into premultiplied pixels, with its logical size.
#pragma once

#include <QtGui/QImage>

#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/mermaid/palette.h"

namespace korvo::gui::mermaid {

class DiagramLayout;

struct RenderedDiagram {
  QImage image;  // premultiplied ARGB32
  double width = 0, height = 0;  // the SVG's own size in logical px
};

// The SVG documents the rasteriser is given at most; a larger one fails.
inline constexpr std::size_t kMaxSvgBytes = 8u << 20;

// The renderer's SVG made ready to rasterise: none past kMaxSvgBytes or with a foreignObject;
// else the root element given font-family "Arial", so every text is shaped in the family the
// renderer measured it in.
std::optional<std::string> checked_svg(std::string svg);

// A checked SVG drawn at scale min(2, 3000 ÷ w, 3000 ÷ h); none when it does not parse, is under
// 1 px or draws no visible pixel. Any thread.
std::optional<RenderedDiagram> rasterize_diagram(std::string_view svg);

// None when the diagram cannot be drawn: a renderer error (logged at debug level as "mermaid
// diagram did not draw" with the error), an SVG that does not parse, holds a foreignObject, is
// over kMaxSvgBytes or under 1 px, or draws no visible pixel. `layout` null: the installed one.
// Blocks; any thread but the UI thread.
std::optional<RenderedDiagram> render_to_image(std::string_view source, const DiagramTheme& theme,
                                               DiagramLayout* layout = nullptr);

}  // namespace korvo::gui::mermaid
