// korvo/gui/files/preview_image.h — what loading a picture for the Files tab gives: a raster
// kept encoded (decoded when first drawn), an SVG already rasterised, or the text of a failure.
#pragma once

#include "korvo/gui/files/image_kind.h"

#include <QtGui/QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace korvo::gui::files {

// A raster file's bytes and the size its header declares (both sides above 0). Rasters are
// never drawn larger than these pixels.
struct RasterPreview {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::string image_id;  // derived from the bytes: equal ids, equal pictures
  ImageKind kind = ImageKind::Png;
  std::uint64_t file_size = 0;
  std::uint32_t width = 0, height = 0;
};

// An SVG rendered at 2048 px on its longer side; it is drawn at whatever size fits the pane.
struct SvgPreview {
  QImage image;
  std::uint64_t file_size = 0;
  std::uint32_t width = 0, height = 0;  // the drawing's own size, rounded
};

struct PreviewFailed {
  std::string message;
};

using PreviewImage = std::variant<RasterPreview, SvgPreview, PreviewFailed>;

// The open document's picture (open_doc.h holds it by pointer).
struct DocImage {
  PreviewImage image;
};

}  // namespace korvo::gui::files
