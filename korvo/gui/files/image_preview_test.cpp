// korvo/gui/files/image_preview_test.cpp — previews drawn in a headless window: a small raster
// kept at its size, a large one fitted, an SVG filling the box, the size line, and a picture
// that cannot be decoded.
#include "korvo/gui/files/image_preview.h"

#include "korvo/gui/files/load_preview.h"
#include "korvo/gui/files/test_images.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/image_cache.h"
#include "testing/declared_png.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <string>

namespace korvo::gui::files {
namespace {

namespace fs = std::filesystem;
using korvo_testing::write_file;
using korvo_ui::TestWindow;

constexpr float kFontSize = 13;

// Pixels within `tolerance` of `colour` in every channel, as the smallest rectangle.
QRect extent_near(const QImage& image, QColor colour, int tolerance = 24) {
  // Starts as a null rectangle, and uniting that with a pixel gives the pixel. If no pixel
  // matches, the result stays null with zero width and height.
  QRect r;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance &&
          std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance) {
        r |= QRect(x, y, 1, 1);
      }
    }
  }
  return r;
}

// A window showing `preview` as the document view would, its decodes finished.
class Shown {
 public:
  // The render callback captures `this`, so a Shown must stay where it was built.
  explicit Shown(PreviewImage preview) : preview_(std::move(preview)), window_(QSizeF(400, 300)) {
    window_.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(image_preview(preview_, theme_, kFontSize));
    });
    window_.draw();
  }
  // Waits for the workers, then runs the event loop until their results have led to a frame
  // request. The 100 rounds bound the loop when no frame is requested. The caller draws the new
  // frame itself.
  void finish_decodes() {
    korvo_ui::App::wait_for_background();
    for (int i = 0; i < 100 && !window_.window().frame_requested(); ++i) {
      QCoreApplication::processEvents();
    }
  }
  TestWindow& window() { return window_; }
  const style::Theme& theme() const { return theme_; }
  // Needs a preview that draws the box; a PreviewFailed is shown as text alone and has no such
  // element.
  QRectF box() { return *window_.bounds("korvo-files-image-box"); }

 private:
  // Declared ahead of window_, so the preview and the theme are built before the window and
  // destroyed after it, while its callback can still read them.
  PreviewImage preview_;
  style::Theme theme_ = style::default_theme();
  TestWindow window_;
};

// The null host makes the load read from this computer.
PreviewImage loaded(const fs::path& file) {
  return load_preview(nullptr, file.string(), image_kind(file.string()));
}

// The pictures are plain red, so the area each one covers can be measured by colour in the
// rendered image.
TEST(ImagePreview, RastersAreFittedButNeverEnlargedAndSvgsFillTheBox) {
  korvo_testing::TempDir dir;
  ASSERT_TRUE(testing::magick({"-size", "20x20", "xc:#ff0000", (dir.path() / "dot.png").string()}));
  ASSERT_TRUE(testing::magick(
      {"-size", "4000x3000", "xc:#ff0000", "-quality", "90", (dir.path() / "photo.jpg").string()}));
  write_file(dir.path() / "wide.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
             "<rect width='100' height='50' fill='#ff0000'/></svg>");
  const struct {
    const char* file;
    // The drawn size for the box (w × h): the picture's own, or the box's at its proportions.
    std::function<QSizeF(QSizeF)> drawn;
  } kCases[] = {
      {"dot.png", [](QSizeF) { return QSizeF(20, 20); }},
      {"photo.jpg",
       [](QSizeF b) {
         // The smaller ratio is the one that fits both sides. For a box of 376 × 250 they are
         // 0.094 and about 0.083, so the photo is expected at about 333 × 250.
         const double s = std::min(b.width() / 4000, b.height() / 3000);
         return QSizeF(4000 * s, 3000 * s);
       }},
      {"wide.svg",
       [](QSizeF b) {
         // The ratio may exceed 1 here: the same 376 × 250 box gives 3.76 and 5, so the drawing is
         // expected at 376 × 188.
         const double s = std::min(b.width() / 100, b.height() / 50);
         return QSizeF(100 * s, 50 * s);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    Shown shown(loaded(dir.path() / c.file));
    // Without this wait the measured image could be a frame drawn before the raster was decoded.
    shown.finish_decodes();
    const QRect drawn = extent_near(shown.window().render_image(), QColor(255, 0, 0));
    const QRectF box = shown.box();
    const QSizeF want = c.drawn(box.size());
    // The slack allows for edges that fall between pixels; the centre checks below also catch a
    // picture of the right size in the wrong place.
    EXPECT_NEAR(drawn.width(), want.width(), 1.5);
    EXPECT_NEAR(drawn.height(), want.height(), 1.5);
    EXPECT_NEAR(QRectF(drawn).center().x(), box.center().x(), 1);
    EXPECT_NEAR(QRectF(drawn).center().y(), box.center().y(), 1);
  }
}

// The table sits on the edges of units and rounding: 1535 bytes is 1.499 KB and rounds down, 1537
// is 1.501 KB and rounds up.
TEST(ImagePreview, SizeLineGivesPixelsAndBytes) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } kCases[] = {
      {0, "0 B"},          {1023, "1023 B"},    {1024, "1 KB"},
      {1535, "1 KB"},      {1537, "2 KB"},      {1048575, "1024 KB"},
      {1048576, "1.0 MB"}, {1572864, "1.5 MB"}, {25165824, "24.0 MB"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(size_text(c.bytes), c.text);
  }
  korvo_testing::TempDir dir;
  write_file(dir.path() / "wide.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
             "<rect width='100' height='50'/></svg>");
  Shown shown(loaded(dir.path() / "wide.svg"));
  const auto line = shown.window().text("korvo-files-image-size");
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(line->starts_with("100 × 50  ·  ")) << *line;
  // The byte count is read from the file, so editing the SVG source above does not break the
  // expected line.
  EXPECT_EQ(*line, size_line(100, 50, fs::file_size(dir.path() / "wide.svg")));
  const korvo_ui::Style* style = shown.window().window().painted_style_of("korvo-files-image-size");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->text.color, style::to_hsla(shown.theme().muted));
}

TEST(ImagePreview, HugeDeclaredRasterShowsTheFallbackWhileFramesGoOn) {
  korvo_testing::TempDir dir;
  // A declared size of 100000 × 100000 is ten thousand million pixels, about 40 GB at four bytes
  // each. Loading still succeeds, which places the failure in the later decode.
  write_file(dir.path() / "huge.png", korvo_testing::declared_png(100000, 100000));
  const PreviewImage preview = loaded(dir.path() / "huge.png");
  ASSERT_TRUE(std::holds_alternative<RasterPreview>(preview));  // the header itself is fine
  Shown shown(preview);
  // The decode runs on a worker: the window goes on drawing meanwhile.
  for (int i = 0; i < 5; ++i) shown.window().advance(std::chrono::milliseconds(16));
  // This frame is drawn before finish_decodes, whose loop ends at the first frame request it sees.
  shown.window().window().request_frame();
  shown.window().draw();
  shown.finish_decodes();
  // The failure becomes visible on the next frame, so a draw has to follow the finished decode
  // before the fallback text is looked up.
  shown.window().draw();
  EXPECT_EQ(shown.window().text("korvo-files-image-fallback"), "Could not decode this image");
  const korvo_ui::Style* style =
      shown.window().window().painted_style_of("korvo-files-image-fallback");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->text.color, style::to_hsla(shown.theme().muted));
  // Several frames were drawn, yet one decode was counted: a failed picture must not be decoded
  // again for each frame.
  EXPECT_EQ(shown.window().window().image_cache().decode_count(), 1u);
}

}  // namespace
}  // namespace korvo::gui::files
