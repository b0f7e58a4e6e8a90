// korvo/gui/files/load_preview.cpp — the size caps, the header probe and the SVG raster.
#include "korvo/gui/files/load_preview.h"

#include "korvo_client/read.h"
#include "korvo_ui/svg.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include <fmt/format.h>

namespace korvo::gui::files {

namespace {

constexpr std::string_view kUnreadableImage = "Could not read this image";
constexpr std::string_view kUndrawableSvg = "Could not draw this SVG";

// Joins the hash, zero-padded to 16 hex digits, to the byte count, so inputs of different lengths
// get different ids even when their hashes agree. std::hash promises equal results only within one
// run of the program, so an id must not be stored for a later one.
std::string image_id_of(std::string_view bytes) {
  return fmt::format("{:016x}-{}", std::hash<std::string_view>{}(bytes), bytes.size());
}

PreviewImage probe_raster(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string id,
                          ImageKind kind) {
  // fromRawData copies nothing: the array, the buffer and the reader all look into the vector,
  // which must stay alive and unchanged until the size has been read.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                            static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return PreviewFailed{std::string(kUnreadableImage)};
  // Only the reader of the kind's format, and only its header: the pixels wait for the draw.
  const std::string_view format = raster_format(kind);
  QImageReader reader(&buffer, QByteArray(format.data(), static_cast<qsizetype>(format.size())));
  // With detection off, contents in another format than the kind's fail here instead of being
  // opened by a different reader.
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
    return PreviewFailed{std::string(kUnreadableImage)};
  }
  // Taken before the return, whose braces are evaluated left to right: by the fourth field, bytes
  // has already been moved from.
  const std::uint64_t file_size = bytes->size();
  return RasterPreview{std::move(bytes),
                       std::move(id),
                       kind,
                       file_size,
                       static_cast<std::uint32_t>(size.width()),
                       static_cast<std::uint32_t>(size.height())};
}

// A drawing may declare any size; its size line shows it rounded, held to 32 bits.
std::uint32_t whole_units(double v) {
  // The cap comes before the cast because converting a double beyond the 32-bit range is
  // undefined. 99.5 gives 100, 0.4 gives 0 and 5e9 gives 4294967295.
  return static_cast<std::uint32_t>(std::min(std::round(v), 4294967295.0));
}

PreviewImage draw_svg(const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto drawing = korvo_ui::rasterize_svg_long_side(std::span(data, bytes.size()), kSvgLongSide);
  if (!drawing) return PreviewFailed{std::string(kUndrawableSvg)};
  // The image has the raster's pixels, the other sizes describe the source: a 100 by 50 drawing
  // gives a 2048 by 1024 image with width 100 and height 50.
  return SvgPreview{std::move(drawing->image), bytes.size(),
                    whole_units(drawing->intrinsic.width()),
                    whole_units(drawing->intrinsic.height())};
}

}  // namespace

PreviewImage preview_from_bytes(std::string bytes, ImageKind kind) {
  if (kind == ImageKind::Svg) return draw_svg(bytes);
  std::string id = image_id_of(bytes);
  // The encoded bytes go into shared, immutable storage, so copying a RasterPreview copies a
  // pointer and not the file.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return probe_raster(std::move(shared), std::move(id), kind);
}

PreviewImage load_preview(const korvo_client::transport::SshTarget* host, std::string_view path,
                          ImageKind kind) {
  auto bytes = korvo_client::read::read_bytes(host, path, preview_byte_limit(kind));
  if (!bytes) return PreviewFailed{std::move(bytes.error())};
  return preview_from_bytes(std::move(*bytes), kind);
}

}  // namespace korvo::gui::files
