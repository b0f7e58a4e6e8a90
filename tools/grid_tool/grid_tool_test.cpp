// Tests of korvo-grid-tool: fixtures, the printed display lists, and the PNG it renders.
#include "tools/grid_tool/grid_tool.h"

#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "korvo_client/json.h"

namespace korvo::tools::grid_tool {
namespace {

using korvo_client::Json;

TEST(GridTool, ListsOneBackgroundAndOneTextRunForAPlainRow) {
  auto f = parse_fixture(R"({"lines": [")" + std::string(80, 'k') + R"("]})");
  ASSERT_TRUE(f) << f.error();
  std::ostringstream out;
  write_display_lists(*f, 0, out);
  const Json line = korvo_client::parse_json_or_discarded(out.str());
  EXPECT_EQ(line["start"], 0);
  EXPECT_EQ(line["end"], 80);
  const Json& list = line["list"];
  ASSERT_EQ(list["backgrounds"].size(), 1u);
  EXPECT_EQ(list["backgrounds"][0]["rect"], Json::array({0, 0, 640, 16}));
  ASSERT_EQ(list["texts"].size(), 1u);
  EXPECT_EQ(list["texts"][0]["text"], std::string(80, 'k'));
}

TEST(GridTool, RefusesBadFixturesWithAReason) {
  const struct {
    const char* text;
    const char* reason;
  } kCases[] = {
      {"[1]", "the fixture is not a JSON object"},
      {"{", "the fixture is not a JSON object"},
      {R"({"lines": [1]})", "lines must be a list of texts"},
      {R"({"lines": ["a"], "cell_width": 0})", "cell_width is out of range"},
      {R"({"lines": ["a"], "width": 99999})", "width is out of range"},
      {R"({"lines": ["a"], "cursor": [1]})", "cursor must be [column, row]"},
      {R"({"lines": ["ab"], "cells": [{"col": 5, "row": 0}]})",
       "a cell needs a col and a row on the screen"},
      {R"({"lines": ["a"], "padding": [1, 2]})", "padding must be four numbers"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto f = parse_fixture(c.text);
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error(), c.reason);
  }
  std::ostringstream out, err;
  EXPECT_EQ(run({"draw"}, out, err), 2);
  EXPECT_EQ(run({"list", "/nonexistent/screen.json"}, out, err), 1);
  EXPECT_NE(err.str().find("cannot read /nonexistent/screen.json"), std::string::npos);
}

// Runs the program itself, as a person checking the rules would.
QImage render_with_tool(const std::string& fixture, const char* extra = "") {
  QTemporaryDir dir;
  const std::string in = dir.filePath("screen.json").toStdString();
  const std::string png = dir.filePath("screen.png").toStdString();
  std::ofstream(in) << fixture;
  // Appended piece by piece: GCC 12 warns (wrongly, -Warray-bounds) on a chain of operator+
  // that starts from a short temporary.
  std::string cmd = "'";
  cmd.append(GRID_TOOL_PATH).append("' render '").append(in).append("' '").append(png);
  cmd.append("' ").append(extra);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return QImage(QString::fromStdString(png));
}

TEST(GridTool, AdjacentFullBlocksRenderAsOneSpanWithoutASeam) {
  const std::string fixture = R"({"lines": ["██ "], "cell_width": 7.5,
      "cells": [{"col": 0, "row": 0, "fg": 33554687}, {"col": 1, "row": 0, "fg": 33554687}]})";
  for (const char* dpr : {"", "--dpr 2"}) {
    SCOPED_TRACE(dpr);
    const QImage png = render_with_tool(fixture, dpr);
    ASSERT_FALSE(png.isNull());
    const double ratio = *dpr ? 2 : 1;
    ASSERT_EQ(png.width(), static_cast<int>(std::ceil(22.5 * ratio)));
    const int end = static_cast<int>(15 * ratio);  // round(2 × 7.5) px, in device pixels
    for (int y = 0; y < png.height(); ++y) {
      for (int x = 0; x < end; ++x) {
        ASSERT_EQ(png.pixelColor(x, y), QColor(0, 0, 255)) << x << "," << y;
      }
      EXPECT_NE(png.pixelColor(end, y), QColor(0, 0, 255));
    }
  }
}

TEST(GridTool, RendersTwoFramedPanesWithTheirGap) {
  // Two 6 x 3 panes side by side over a status line; 8 px cells give a 16 px gap.
  const std::string fixture = R"({"lines": ["┌────┐┌────┐", "│ab  ││cd  │", "└────┘└────┘",
      "status"], "framed": true, "cursor": [8, 1]})";
  const QImage png = render_with_tool(fixture);
  ASSERT_FALSE(png.isNull());
  // The right pane's shift widens the image by the gap.
  EXPECT_EQ(png.width(), 12 * 8 + 16);
}

}  // namespace
}  // namespace korvo::tools::grid_tool
