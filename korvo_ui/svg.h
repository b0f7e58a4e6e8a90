// korvo_ui/svg.h — SVG documents rasterised through librsvg (full SVG, unlike Qt's SVG Tiny),
// tinted, and cached by (document, pixel size, tint) between frames. Documents load from memory
// with no base file, so no external resource is ever read.
#pragma once

#include "korvo_ui/color.h"

#include <QtGui/QImage>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvo_ui {

// Renders `document` at `size` pixels (the document's viewBox fitted into it). A null image for
// a document that does not parse, an empty size or one above kMaxSvgSide on a side.
QImage rasterize_svg(std::span<const std::uint8_t> document, QSize size,
                     std::optional<Hsla> tint = std::nullopt);

// A generous limit on one raster's side; larger requests are refused (a hostile file could ask
// for a huge canvas).
inline constexpr int kMaxSvgSide = 8192;

// A drawing rasterised at its own proportions, and the size it declares.
struct SvgDrawing {
  QImage image;      // premultiplied ARGB32
  QSizeF intrinsic;  // the document's width and height in px (its viewBox when it names none)
};

// Renders `document` scaled uniformly so that its longer side is `long_side` pixels: with its
// own size w x h, the scale is s = long_side / max(w, h) and the raster ceil(w s) x ceil(h s).
// None when the document does not parse, declares a side below 1 px, would need a raster past
// kMaxSvgSide, or draws no pixel with any opacity: a picture of nothing is not a picture.
// Blocks for as long as the drawing takes; safe on any thread (each call has its own handle).
std::optional<SvgDrawing> rasterize_svg_long_side(std::span<const std::uint8_t> document,
                                                  int long_side);

// Renders `document` at scale s = min(max_scale, max_side ÷ w, max_side ÷ h) of its own size
// w x h, into a ceil(w s) x ceil(h s) raster: drawn sharper than its size, but never past
// max_side pixels on a side. None on the same grounds as above, or for a scale that is not
// positive or a max_side outside 1..kMaxSvgSide. Safe on any thread.
std::optional<SvgDrawing> rasterize_svg_scaled(std::span<const std::uint8_t> document,
                                               double max_scale, int max_side);

// Renders `document` into a `side` x `side` raster, scaled uniformly so that its longer side
// fills it and its top-left corner stays at the raster's: a document that is not square leaves a
// transparent band at the right or the bottom. Null when `side` is outside 1..kMaxSvgSide, the
// document does not parse or declares a side below 1 px, the raster cannot be allocated, or it
// draws no pixel with any opacity.
QImage rasterize_svg_square(std::span<const std::uint8_t> document, int side);

class SvgCache {
 public:
  // The raster of bytes or file contents at `size`; null when it cannot be drawn.
  const QImage& raster(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                       const std::filesystem::path& path, QSize size, std::optional<Hsla> tint);
  void end_frame();
  std::uint64_t raster_count() const { return raster_count_; }

  // Files above this size are not read (icons and previews are far smaller).
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

 private:
  struct Entry {
    QImage image;
    std::uint64_t last_used = 0;
  };
  std::unordered_map<std::string, Entry> rasters_;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
  std::uint64_t frame_ = 0;
  std::uint64_t raster_count_ = 0;
};

}  // namespace korvo_ui
