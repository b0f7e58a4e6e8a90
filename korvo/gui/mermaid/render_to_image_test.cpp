// korvo/gui/mermaid/render_to_image_test.cpp — render_to_image over a stand-in layout that
// answers fixed SVG text: the failures, the debug line for a layout error, the scale and the
// byte order of the pixels.
#include "korvo/gui/mermaid/render_to_image.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "korvo/gui/mermaid/layout.h"

namespace korvo::gui::mermaid {
namespace {

// Ignores the source and the theme, so a test decides exactly which SVG or error render_to_image
// gets.
class FixedLayout final : public DiagramLayout {
 public:
  explicit FixedLayout(std::expected<std::string, std::string> answer) : answer_(std::move(answer)) {}
  std::expected<std::string, std::string> layout(std::string_view, const DiagramTheme&) override {
    return answer_;
  }

 private:
  std::expected<std::string, std::string> answer_;
};

// A fill of "none" leaves no visible pixel; `extra` goes in after the rect, inside the root.
std::string rect_svg(int w, int h, const char* fill = "#ff0000", const char* extra = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
         "\" height=\"" + std::to_string(h) + "\"><rect width=\"100%\" height=\"100%\" fill=\"" +
         fill + "\"/>" + extra + "</svg>";
}

// The lines logged while `body` runs, at debug level.
template <class F>
std::string logged(F body) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  auto logger = std::make_shared<spdlog::logger>("test", sink);
  // spdlog's default level is info, which would drop the debug line under test.
  logger->set_level(spdlog::level::debug);
  // render_to_image logs through the process-wide default logger, so that one is swapped for the
  // run and put back after.
  auto before = spdlog::default_logger();
  spdlog::set_default_logger(logger);
  body();
  spdlog::set_default_logger(before);
  return out.str();
}

TEST(RenderToImage, FailuresAndWhatTheyLog) {
  // The last two cases are turned away by checked_svg, the three before them by the rasteriser.
  // "<svg" has no space after it, so checked_svg passes it on unchanged. The last case holds 8 <<
  // 20 = 8388608 spaces besides its markup, which puts it over the limit.
  const struct {
    const char* name;
    std::expected<std::string, std::string> svg;
    bool logs;
  } kCases[] = {
      {"a layout error", std::unexpected(std::string("Parse error on line 2")), true},
      {"unparsable", std::string("<svg"), false},
      {"under 1 px", rect_svg(0, 10), false},
      {"transparent", rect_svg(10, 10, "none"), false},
      {"a foreignObject", rect_svg(10, 10, "#ff0000", "<foreignObject/>"), false},
      {"over 8 MiB", rect_svg(10, 10, "#ff0000", std::string(kMaxSvgBytes, ' ').c_str()), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FixedLayout layout(c.svg);
    std::optional<RenderedDiagram> out;
    const std::string log = logged([&] { out = render_to_image("graph TD; A-->B", {}, &layout); });
    EXPECT_FALSE(out.has_value());
    if (c.logs) {
      EXPECT_NE(log.find("mermaid diagram did not draw"), std::string::npos) << log;
      EXPECT_NE(log.find("Parse error on line 2"), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

TEST(RenderToImage, DrawnAtTwiceItsSizeCappedAtThreeThousandPixelsInQtsByteOrder) {
  // The scale is min(2, 3000 / w, 3000 / h): 200 x 100 gives min(2, 15, 30) = 2, hence 400 x 200;
  // 2400 x 600 gives min(2, 1.25, 5) = 1.25, hence 3000 x 750.
  const struct {
    const char* name;
    int w, h;
    QSize pixels;
  } kCases[] = {{"small", 200, 100, {400, 200}}, {"wide", 2400, 600, {3000, 750}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FixedLayout layout(rect_svg(c.w, c.h));
    auto out = render_to_image("graph TD; A-->B", {}, &layout);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->image.size(), c.pixels);
    // The logical size stays that of the SVG, whatever the scale.
    EXPECT_EQ(out->width, c.w);
    EXPECT_EQ(out->height, c.h);
    EXPECT_EQ(out->image.format(), QImage::Format_ARGB32_Premultiplied);
    // Pure red in memory as blue, green, red, alpha on a little-endian machine.
    const uchar* px = out->image.constScanLine(out->image.height() / 2) + 4 * 10;
    EXPECT_EQ(px[0], 0x00);
    EXPECT_EQ(px[1], 0x00);
    EXPECT_EQ(px[2], 0xff);
    EXPECT_EQ(px[3], 0xff);
  }
}

TEST(RenderToImage, TheRootTakesArialAndNoLayoutMeansFailed) {
  // Only the first tag is changed; the inner svg keeps its text and inherits the font.
  EXPECT_EQ(checked_svg("<svg width=\"1\"><svg x=\"1\"/></svg>"),
            "<svg font-family=\"Arial\" width=\"1\"><svg x=\"1\"/></svg>");
  // With a layout installed in this process, a null argument would use it and could draw, so the
  // check runs only without one.
  if (!diagram_layout()) {
    EXPECT_FALSE(render_to_image("graph TD; A-->B", {}).has_value());
  }
}

}  // namespace
}  // namespace korvo::gui::mermaid
