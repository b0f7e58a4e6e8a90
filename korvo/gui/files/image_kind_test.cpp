// korvo/gui/files/image_kind_test.cpp — file names that are pictures, and the ones that are not.
#include "korvo/gui/files/image_kind.h"

#include <gtest/gtest.h>

namespace korvo::gui::files {
namespace {

TEST(ImageKind, ExtensionOfTheFileNameDecidesWithoutRegardToCase) {
  // The None rows cover the edges: a hidden file, a last extension that is not a picture's, a
  // trailing dot, a bare word, a dot in a directory name and an empty path. "a.svgz" shows that
  // the whole extension must match, not just its start.
  const struct {
    const char* path;
    ImageKind kind;
  } kCases[] = {
      {"PHOTO.JPEG", ImageKind::Jpeg},
      {"shots/icon.Ico", ImageKind::Ico},
      {"a.jpg", ImageKind::Jpeg},
      {"a.png", ImageKind::Png},
      {"scan.tif", ImageKind::Tiff},
      {"scan.TIFF", ImageKind::Tiff},
      {"a.webp", ImageKind::Webp},
      {"a.gif", ImageKind::Gif},
      {"a.bmp", ImageKind::Bmp},
      {"/repo/docs/logo.svg", ImageKind::Svg},
      {".png", ImageKind::None},
      {"dir/.png", ImageKind::None},
      {"archive.png.txt", ImageKind::None},
      {"image.", ImageKind::None},
      {"png", ImageKind::None},
      {"pictures.png/readme", ImageKind::None},
      {"", ImageKind::None},
      {"a.svgz", ImageKind::None},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(image_kind(c.path), c.kind);
  }
}

// The limits are written out as 2 × 1024 × 1024 and 24 × 1024 × 1024 bytes, so changing either
// constant fails here.
TEST(ImageKind, SvgSourceHasTheSmallerCap) {
  EXPECT_EQ(preview_byte_limit(ImageKind::Svg), 2097152u);
  EXPECT_EQ(preview_byte_limit(ImageKind::Png), 25165824u);
  EXPECT_EQ(preview_byte_limit(ImageKind::Ico), 25165824u);
}

}  // namespace
}  // namespace korvo::gui::files
