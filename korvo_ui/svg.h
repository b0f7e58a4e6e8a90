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
