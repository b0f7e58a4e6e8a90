// korvo/gui/style/svg_image.h — SVG documents and rendered pixel buffers as images the window
// draws: a document rendered into an N x N square from its top-left corner, a buffer of
// premultiplied RGBA bytes turned into an image in place, and the rule that an image a document
// names by a path or URL is never loaded. Any thread.
//   if (auto image = render_svg_to_image(bytes, 128)) cache.put(*image);
#pragma once

#include <QtGui/QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvo::gui {

// Premultiplied red, green, blue, alpha bytes, rows top to bottom.
struct RgbaPixmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;
};

// `document` drawn into an `side` x `side` image at the scale that fits its longer side, its
// top-left corner kept: a document that is not square leaves a transparent band at the right or
// the bottom. None when the document does not parse, draws nothing, `side` is 0 or past
// korvo_ui::kMaxSvgSide (so side x side x 4 never overflows), or the image cannot be allocated.
// Images the document names are not loaded (no_image_reference).
std::optional<QImage> render_svg_to_image(std::span<const std::uint8_t> document,
                                          std::uint32_t side);

// The buffer as a premultiplied ARGB32 image on the same bytes: red and blue swap in place, no
// copy is made. None when no pixel has any alpha or the buffer is shorter than its size says.
std::optional<QImage> pixmap_to_image(RgbaPixmap pixmap);

// The answer for an image a document names by a path or URL: nothing, so nothing is read.
// Images embedded in the document as data are drawn as usual.
std::optional<std::vector<std::uint8_t>> no_image_reference(std::string_view reference);

}  // namespace korvo::gui
