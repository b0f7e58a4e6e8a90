// korvo/gui/files/load_preview_test.cpp — previews loaded from files here and through the
// stand-in ssh: header sizes against ImageMagick's, the size caps, and SVG rasters against
// rsvg-convert's, one at a time and on many workers at once.
#include "korvo/gui/files/load_preview.h"

#include "korvo/gui/files/here_or_over_ssh.h"
#include "korvo/gui/files/test_images.h"
#include "korvo_client/ssh_target.h"
#include "testing/scoped_env.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvo::gui::files {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;
using testing::identify_size;
using testing::magick;
using testing::run_command;

std::string message_of(const PreviewImage& p) {
  const auto* failed = std::get_if<PreviewFailed>(&p);
  return failed ? failed->message : std::string("(loaded)");
}

std::string svg_text(std::string_view size, std::string_view body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + std::string(size) + ">" + std::string(body) +
         "</svg>";
}

constexpr std::string_view kShapes =
    "<defs><linearGradient id='g'><stop offset='0' stop-color='#1e90ff'/>"
    "<stop offset='1' stop-color='#ff8c00'/></linearGradient></defs>"
    "<rect x='2' y='2' width='96' height='46' rx='8' fill='url(#g)'/>"
    "<circle cx='25' cy='25' r='15' fill='#ffffff' fill-opacity='0.6' stroke='#000' "
    "stroke-width='1.5'/>";

// Reads locally (null target) or over the stand-in ssh, whose remote commands run here.
class LoadPreview : public HereOrOverSsh {
 protected:
  fs::path file(const std::string& name) const { return dir_.path() / name; }
  PreviewImage load(const std::string& name) {
    return load_preview(host(), file(name).string(), image_kind(name));
  }
};

TEST_P(LoadPreview, EachRasterKindsHeaderGivesTheSizeIdentifyReads) {
  for (const char* ext : {"png", "jpg", "gif", "bmp", "tif", "ico", "webp"}) {
    SCOPED_TRACE(ext);
    const std::string name = std::string("pic.") + ext;
    ASSERT_TRUE(magick({"-size", "37x21", "gradient:red-blue", file(name).string()}));
    const PreviewImage p = load(name);
    const auto* raster = std::get_if<RasterPreview>(&p);
    ASSERT_NE(raster, nullptr) << message_of(p);
    EXPECT_EQ(fmt::format("{} {}\n", raster->width, raster->height), identify_size(file(name)));
    EXPECT_EQ(raster->kind, image_kind(name));
    EXPECT_EQ(raster->file_size, fs::file_size(file(name)));
    EXPECT_EQ(raster->bytes->size(), raster->file_size);

    // The first bytes of the same file: a header cut short.
    write_file(file("cut." + std::string(ext)), read_file(file(name)).substr(0, 12));
    EXPECT_EQ(message_of(load("cut." + std::string(ext))), "Could not read this image");
  }
}

TEST_P(LoadPreview, EqualBytesGiveEqualImageIds) {
  ASSERT_TRUE(magick({"-size", "8x8", "xc:red", file("a.png").string()}));
  fs::copy_file(file("a.png"), file("b.png"));
  ASSERT_TRUE(magick({"-size", "8x8", "xc:blue", file("c.png").string()}));
  const auto id = [&](const char* name) { return std::get<RasterPreview>(load(name)).image_id; };
  EXPECT_EQ(id("a.png"), id("b.png"));
  EXPECT_NE(id("a.png"), id("c.png"));
}

TEST_P(LoadPreview, SizeCapsAreTwoMegabytesForSvgAndTwentyFourForRasters) {
  ASSERT_TRUE(magick({"-size", "4x3", "xc:green", file("small.png").string()}));
  const std::string png = read_file(file("small.png"));
  // Bytes after the end chunk are not the reader's concern: the header still gives the size.
  const auto padded_png = [&](std::size_t total) {
    return png + std::string(total - png.size(), '\0');
  };
  const std::string svg = svg_text("width='4' height='3'", "<rect width='4' height='3'/>");
  write_file(file("over.svg"), svg + std::string(2097153 - svg.size(), ' '));
  ASSERT_EQ(fs::file_size(file("over.svg")), 2097153u);
  write_file(file("two.png"), padded_png(2097153));
  write_file(file("over.png"), padded_png(25165825));
  write_file(file("limit.png"), padded_png(25165824));

  EXPECT_EQ(message_of(load("over.svg")), "larger than 2 MB");
  EXPECT_EQ(message_of(load("over.png")), "larger than 24 MB");
  for (const char* name : {"two.png", "limit.png"}) {
    SCOPED_TRACE(name);
    const PreviewImage p = load(name);
    ASSERT_TRUE(std::holds_alternative<RasterPreview>(p)) << message_of(p);
    EXPECT_EQ(std::get<RasterPreview>(p).width, 4u);
  }
  EXPECT_NE(message_of(load("missing.png")), "(loaded)");
}

TEST_P(LoadPreview, SvgIsDrawnAtTheLongSideAsRsvgConvertDrawsIt) {
  write_file(file("wide.svg"), svg_text("width='100' height='50'", kShapes));
  const PreviewImage p = load("wide.svg");
  const auto* svg = std::get_if<SvgPreview>(&p);
  ASSERT_NE(svg, nullptr) << message_of(p);
  EXPECT_EQ(svg->image.size(), QSize(2048, 1024));
  EXPECT_EQ(svg->width, 100u);
  EXPECT_EQ(svg->height, 50u);
  EXPECT_EQ(svg->file_size, fs::file_size(file("wide.svg")));

  ASSERT_TRUE(svg->image.convertToFormat(QImage::Format_ARGB32)
                  .save(QString::fromStdString(file("ours.png").string())));
  ASSERT_EQ(run_command("rsvg-convert -w 2048 -o" +
                        testing::quoted({file("theirs.png").string(), file("wide.svg").string()}))
                .second,
            0);
  // Both come from librsvg; a difference of one in a channel (rounding of premultiplied alpha)
  // is not a difference, and antialiased edges may round differently in a few pixels.
  auto [count, status] = run_command(
      "compare -metric AE -fuzz 1% " +
      testing::quoted({file("ours.png").string(), file("theirs.png").string()}) + " null: 2>&1");
  RecordProperty("differing_pixels", count);
  EXPECT_LE(std::stod(count), 2048.0 * 1024 / 1000);  // at most one pixel in a thousand
}

TEST_P(LoadPreview, SvgsThatCannotBeDrawnSaySo) {
  write_file(file("square.svg"),
             svg_text("width='4096' height='4096'", "<rect width='9' height='9'/>"));
  const PreviewImage square = load("square.svg");
  ASSERT_TRUE(std::holds_alternative<SvgPreview>(square)) << message_of(square);
  EXPECT_EQ(std::get<SvgPreview>(square).image.size(), QSize(2048, 2048));

  write_file(file("thin.svg"), svg_text("width='0.5' height='10'", "<rect width='1' height='9'/>"));
  write_file(file("blank.svg"), svg_text("width='10' height='10'", "<g/>"));
  write_file(file("broken.svg"), "<svg");
  for (const char* name : {"thin.svg", "blank.svg", "broken.svg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(message_of(load(name)), "Could not draw this SVG");
  }
}

INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, LoadPreview, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ssh" : "Local"; });

void write_text_svgs(const fs::path& dir) {
  for (int i = 0; i < 10; ++i) {
    const fs::path path = dir / fmt::format("label{}.svg", i);
    write_file(path, svg_text("width='120' height='40'",
                              fmt::format("<text x='4' y='30' font-family='DejaVu Sans' "
                                          "font-size='24'>Files {}</text>",
                                          i)));
  }
}

TEST(LoadPreviewThreads, TenSvgsWithTextOnTenWorkersMatchOneAtATime) {
  korvo_testing::TempDir dir;
  write_text_svgs(dir.path());
  const auto load_one = [&](int i) {
    const std::string path = (dir.path() / fmt::format("label{}.svg", i)).string();
    PreviewImage p = load_preview(nullptr, path, ImageKind::Svg);
    return std::holds_alternative<SvgPreview>(p) ? std::get<SvgPreview>(p).image : QImage();
  };
  std::vector<QImage> serial, parallel(10);
  for (int i = 0; i < 10; ++i) serial.push_back(load_one(i));
  std::latch start(10);
  std::vector<std::jthread> workers;
  for (int i = 0; i < 10; ++i) {
    workers.emplace_back([&, i] {
      start.arrive_and_wait();
      parallel[i] = load_one(i);
    });
  }
  workers.clear();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(serial[i].isNull());
    EXPECT_EQ(serial[i], parallel[i]);
  }
  EXPECT_NE(serial[0], serial[1]);  // each label has its own text
}

// Run by the next test under strace, in a child process of this program, with the SVG to load
// named by the environment; skipped in an ordinary run.
TEST(LoadPreviewTraced, LoadsTheSvgNamedByTheEnvironment) {
  const char* path = std::getenv("KORVO_TRACED_SVG");
  if (path == nullptr) GTEST_SKIP() << "run under strace by SvgReadsNoFileItNames";
  std::printf("traced: %s\n", message_of(load_preview(nullptr, path, ImageKind::Svg)).c_str());
}

TEST(LoadPreviewTraced, SvgReadsNoFileItNames) {
  korvo_testing::TempDir dir;
  const fs::path picture = dir.path() / "secret.png";
  ASSERT_TRUE(magick({"-size", "10x10", "xc:red", picture.string()}));
  const fs::path svg = dir.path() / "names-a-file.svg";
  write_file(
      svg, svg_text("width='10' height='10'", "<image href='" + picture.string() +
                                                  "' width='10' height='10'/>"
                                                  "<image href='file://" +
                                                  picture.string() + "' width='10' height='10'/>"));
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path log = dir.path() / "trace";
  // LeakSanitizer stops a program that runs under ptrace, so the traced child (in an ASan build)
  // leaves leak checking to this program's own run.
  auto [out, status] = run_command(
      "KORVO_TRACED_SVG=" + korvo_client::transport::quote(svg.string()) +
      " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\""
      " strace -f -e trace=openat -o" +
      testing::quoted({log.string(), self.string(),
                       "--gtest_filter=LoadPreviewTraced.LoadsTheSvgNamedByTheEnvironment"}) +
      " 2>&1");
  ASSERT_EQ(status, 0) << out;
  // The drawing is nothing but a reference, so nothing was drawn.
  EXPECT_NE(out.find("traced: Could not draw this SVG"), std::string::npos) << out;
  const std::string trace = read_file(log);
  EXPECT_NE(trace.find(svg.string()), std::string::npos);  // the trace saw the read it was for
  EXPECT_EQ(trace.find(picture.string()), std::string::npos);
}

}  // namespace
}  // namespace korvo::gui::files
