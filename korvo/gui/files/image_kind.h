// korvo/gui/files/image_kind.h — which files the Files tab shows as pictures, by the extension of
// their name, and what each kind of picture may cost to load.
//   image_kind("shots/PHOTO.JPEG") == ImageKind::Jpeg;  image_kind("notes.txt") == ImageKind::None
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvo::gui::files {

enum class ImageKind : std::uint8_t { Png, Jpeg, Webp, Gif, Bmp, Tiff, Ico, Svg, None };

// The kind named by the extension of the path's file name, compared without regard to ASCII
// case; None for a name without one (".png" is a hidden file, not a picture) or another one.
ImageKind image_kind(std::string_view path);

// The most bytes of a file of this kind that a preview reads: SVG is source the renderer must
// parse, rasters are read whole but decoded later.
inline constexpr std::size_t kSvgByteLimit = 2 * 1024 * 1024;
inline constexpr std::size_t kRasterByteLimit = 24 * 1024 * 1024;
constexpr std::size_t preview_byte_limit(ImageKind kind) {
  return kind == ImageKind::Svg ? kSvgByteLimit : kRasterByteLimit;
}

// The name of Qt's image reader for a raster kind ("png", "jpeg", ...); empty for Svg and None.
std::string_view raster_format(ImageKind kind);

}  // namespace korvo::gui::files
