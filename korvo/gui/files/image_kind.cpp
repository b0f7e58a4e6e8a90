// korvo/gui/files/image_kind.cpp — the extension table.
#include "korvo/gui/files/image_kind.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace korvo::gui::files {

namespace {

// The words are lower case and have no dot, because image_kind lowers the extension and strips the
// dot before comparing. Adding an entry means raising the array's size too.
constexpr std::array<std::pair<std::string_view, ImageKind>, 10> kExtensions{{
    {"png", ImageKind::Png},
    {"jpg", ImageKind::Jpeg},
    {"jpeg", ImageKind::Jpeg},
    {"webp", ImageKind::Webp},
    {"gif", ImageKind::Gif},
    {"bmp", ImageKind::Bmp},
    {"tif", ImageKind::Tiff},
    {"tiff", ImageKind::Tiff},
    {"ico", ImageKind::Ico},
    {"svg", ImageKind::Svg},
}};

}  // namespace

ImageKind image_kind(std::string_view path) {
  // Directories are removed first, so the dot in "pictures.png/readme" does not count.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // Refuses names without a dot, with the last dot in front, or with nothing after it: in "image."
  // the dot is at 5 and 5 + 1 equals the size.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return ImageKind::None;
  std::string extension(name.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(), [](char c) {
    // Shifts A to Z alone, so other bytes pass unchanged whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  });
  for (const auto& [word, kind] : kExtensions) {
    if (word == extension) return kind;
  }
  return ImageKind::None;
}

std::string_view raster_format(ImageKind kind) {
  switch (kind) {
    case ImageKind::Png:
      return "png";
    case ImageKind::Jpeg:
      return "jpeg";
    case ImageKind::Webp:
      return "webp";
    case ImageKind::Gif:
      return "gif";
    case ImageKind::Bmp:
      return "bmp";
    case ImageKind::Tiff:
      return "tiff";
    case ImageKind::Ico:
      return "ico";
    case ImageKind::Svg:
    case ImageKind::None:
      return {};
  }
  return {};
}

}  // namespace korvo::gui::files
