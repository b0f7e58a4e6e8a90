#include "korvo/gui/style/svg_image.h"

#include <bit>
#include <limits>
#include <memory>
#include <utility>

#include "korvo_ui/svg.h"

namespace korvo::gui {

std::optional<QImage> render_svg_to_image(std::span<const std::uint8_t> document,
                                          std::uint32_t side) {
  // Documents load from memory with no base file, which is how librsvg refuses references.
  if (side == 0 || side > static_cast<std::uint32_t>(korvo_ui::kMaxSvgSide)) return std::nullopt;
  QImage image = korvo_ui::rasterize_svg_square(document, static_cast<int>(side));
  if (image.isNull()) return std::nullopt;
  return image;
}

std::optional<QImage> pixmap_to_image(RgbaPixmap pixmap) {
  const std::uint64_t pixels = std::uint64_t{pixmap.width} * pixmap.height;
  // QImage measures in int: a row of 4-byte pixels must fit one.
  constexpr std::uint32_t kMaxSide = std::numeric_limits<int>::max() / 4;
  if (pixmap.width == 0 || pixmap.height == 0 || pixmap.width > kMaxSide ||
      pixmap.height > kMaxSide || pixmap.bytes.size() < pixels * 4) {
    return std::nullopt;
  }
  bool any_alpha = false;
  std::uint8_t* p = pixmap.bytes.data();
  for (std::uint64_t i = 0; i < pixels; ++i, p += 4) {
    std::swap(p[0], p[2]);
    any_alpha = any_alpha || p[3] != 0;
  }
  if (!any_alpha) return std::nullopt;
  // B, G, R, A in memory is Qt's ARGB32 on a little-endian machine. The image owns the bytes.
  static_assert(std::endian::native == std::endian::little);
  auto owned = std::make_unique<std::vector<std::uint8_t>>(std::move(pixmap.bytes));
  uchar* data = owned->data();
  QImage image(
      data, static_cast<int>(pixmap.width), static_cast<int>(pixmap.height),
      static_cast<qsizetype>(pixmap.width) * 4, QImage::Format_ARGB32_Premultiplied,
      [](void* bytes) { delete static_cast<std::vector<std::uint8_t>*>(bytes); }, owned.get());
  if (image.isNull()) return std::nullopt;
  owned.release();
  return image;
}

std::optional<std::vector<std::uint8_t>> no_image_reference(std::string_view) {
  return std::nullopt;
}

}  // namespace korvo::gui
