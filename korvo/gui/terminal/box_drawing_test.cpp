// Tests of the arm table (against the system's Unicode character names) and of the shapes.
#include "korvo/gui/terminal/box_drawing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::CellData;

// Arm weights read from a character name such as "DOWN LIGHT AND RIGHT HEAVY" or
// "LIGHT DOWN AND RIGHT": the name is split at AND; a weight word applies to the directions of
// its own part, and a part without one takes the first part's weight.
ArmWeights weights_from_name(const std::string& name) {
  const std::map<std::string, std::uint8_t> kWeights = {
      {"LIGHT", 1}, {"HEAVY", 2}, {"DOUBLE", 3}, {"SINGLE", 1}};
  ArmWeights w;
  std::vector<std::vector<std::string>> parts(1);
  std::istringstream in(name);
  for (std::string word; in >> word;) {
    if (word == "AND") {
      parts.emplace_back();
    } else {
      parts.back().push_back(word);
    }
  }
  std::uint8_t first = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::uint8_t weight = 0;
    for (const auto& word : parts[i]) {
      if (auto it = kWeights.find(word); it != kWeights.end()) weight = it->second;
    }
    if (weight == 0) weight = first;
    if (i == 0) first = weight;
    for (const auto& word : parts[i]) {
      if (word == "LEFT" || word == "HORIZONTAL") w.left = weight;
      if (word == "RIGHT" || word == "HORIZONTAL") w.right = weight;
      if (word == "UP" || word == "VERTICAL") w.up = weight;
      if (word == "DOWN" || word == "VERTICAL") w.down = weight;
    }
  }
  return w;
}

TEST(ArmTable, AgreesWithTheUnicodeCharacterNames) {
  std::ifstream file("/usr/share/unicode/UnicodeData.txt");
  ASSERT_TRUE(file) << "UnicodeData.txt (Debian package unicode-data) is missing";
  int checked = 0;
  for (std::string line; std::getline(file, line);) {
    const char32_t cp =
        static_cast<char32_t>(std::stoul(line.substr(0, line.find(';')), nullptr, 16));
    if (cp < kBoxFirst || cp > kBoxLast) continue;
    const auto start = line.find(';') + 1;
    std::string name = line.substr(start, line.find(';', start) - start);
    ASSERT_EQ(name.rfind("BOX DRAWINGS ", 0), 0u) << name;
    name = name.substr(13);
    SCOPED_TRACE(name);
    ++checked;
    // Dashes, arcs and diagonals have no arms in the table: they are drawn by their own rules.
    const bool armless = name.find("DASH") != std::string::npos ||
                         name.find("ARC") != std::string::npos ||
                         name.find("DIAGONAL") != std::string::npos;
    EXPECT_EQ(arm_weights(cp), armless ? ArmWeights{} : weights_from_name(name));
    EXPECT_EQ(arm_byte(cp) == 0, armless);
  }
  EXPECT_EQ(checked, 128);
}

TEST(ArmTable, PacksLeftDownRightUpInTwoBitFields) {
  const struct {
    char32_t cp;
    std::uint8_t byte;
  } kCases[] = {{0x250D, 0x24}, {0x2552, 0x34}, {0x2574, 0x01}, {0x257C, 0x21}, {0x2580, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    EXPECT_EQ(arm_byte(c.cp), c.byte);
  }
}

TEST(GlyphSegments, GivesArmsOnlyForSingleBoxCodePoints) {
  const std::vector<CellData> cells = {
      {"a"}, {"─a"}, {"┄"}, {"╯"}, {"┼"}, {"\xE2\x94"}, {"\xE2\x94\x80\x80"}, {""}, {"╭"}, {"╔"}};
  std::vector<std::optional<Arms>> arms;
  glyph_segments(cells, arms);
  ASSERT_EQ(arms.size(), cells.size());
  EXPECT_EQ(arms[0], std::nullopt);
  EXPECT_EQ(arms[1], std::nullopt);  // two code points
  EXPECT_EQ(arms[2], std::nullopt);  // dashed line
  EXPECT_EQ(arms[3], (Arms{.up = true, .left = true}));
  EXPECT_EQ(arms[4], (Arms{true, true, true, true}));
  EXPECT_EQ(arms[5], std::nullopt);  // truncated sequence
  EXPECT_EQ(arms[6], std::nullopt);  // a longer sequence than its first byte announces
  EXPECT_EQ(arms[7], std::nullopt);
  EXPECT_EQ(arms[8], (Arms{.right = true, .down = true}));
  EXPECT_EQ(arms[9], (Arms{.right = true, .down = true}));
}

// Cell 16..24 px wide, 32 px tall, thickness 2: cx = round(20 - 1) + 1 = 20, cy = 16.
constexpr float kL = 16, kR = 24, kH = 32, kT = 2;

TEST(GlyphShapes, CrossesMeetAtTheCentreWithoutGaps) {
  const struct {
    char32_t cp;
    float w;  // stroke width
  } kCases[] = {{0x253C, kT}, {0x254B, 2 * kT}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    const auto g = glyph_shapes(c.cp, kL, kR, kH, kT);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->rects.size(), 4u);
    EXPECT_TRUE(g->paths.empty());
    const float h = c.w / 2;
    // Up, down, left, right; each reaches the centre exactly (opposite arm present: no overlap).
    EXPECT_EQ(g->rects[0], (RectF{20 - h, 0, 20 + h, 16}));
    EXPECT_EQ(g->rects[1], (RectF{20 - h, 16, 20 + h, 32}));
    EXPECT_EQ(g->rects[2], (RectF{16, 16 - h, 20, 16 + h}));
    EXPECT_EQ(g->rects[3], (RectF{20, 16 - h, 24, 16 + h}));
  }
}

TEST(GlyphShapes, DoubleCornerKeepsItsInnerGap) {
  const auto g = glyph_shapes(0x2554, kL, kR, kH, kT);  // ╔
  ASSERT_TRUE(g);
  ASSERT_EQ(g->rects.size(), 4u);
  // Down arm: outer stroke (left) starts 1.5t above the centre, inner stroke t/2 below it.
  EXPECT_EQ(g->rects[0], (RectF{17, 13, 19, 32}));
  EXPECT_EQ(g->rects[1], (RectF{21, 17, 23, 32}));
  // Right arm: outer stroke (up) from 1.5t left of the centre, inner from t/2 right of it.
  EXPECT_EQ(g->rects[2], (RectF{17, 13, 24, 15}));
  EXPECT_EQ(g->rects[3], (RectF{21, 17, 24, 19}));
}

TEST(GlyphShapes, SingleArmsDashesArcsAndDiagonals) {
  auto g = glyph_shapes(0x2574, kL, kR, kH, kT);  // ╴ light left
  ASSERT_TRUE(g);
  EXPECT_EQ(g->rects, (std::vector<RectF>{{16, 15, 20, 17}}));

  g = glyph_shapes(0x2571, kL, kR, kH, kT);  // ╱
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->rects.empty());
  ASSERT_EQ(g->paths.size(), 1u);
  EXPECT_EQ(g->paths[0].points[0], (PointF{16, 32}));
  EXPECT_EQ(g->paths[0].points[1], (PointF{24, 0}));
  EXPECT_EQ(glyph_shapes(0x2573, kL, kR, kH, kT)->paths.size(), 2u);

  g = glyph_shapes(0x256D, kL, kR, kH, kT);  // ╭ in a cell narrower than it is tall
  ASSERT_TRUE(g);
  ASSERT_EQ(g->paths.size(), 1u);
  const BoxPath& arc = g->paths[0];
  EXPECT_EQ(arc.kind, BoxPath::Kind::Corner);
  EXPECT_EQ(arc.points[0], (PointF{20, 32}));
  EXPECT_EQ(arc.points[1], (PointF{20, 20}));  // radius min(4, 4, 16, 16) = 4
  EXPECT_EQ(arc.points[4], (PointF{24, 16}));
  EXPECT_EQ(arc.points[5], (PointF{24, 16}));

  g = glyph_shapes(0x2504, 0, 30, kH, kT);  // ┄ three light dashes over 30 px
  ASSERT_TRUE(g);
  EXPECT_EQ(g->rects, (std::vector<RectF>{{2, 15, 8, 17}, {12, 15, 18, 17}, {22, 15, 28, 17}}));
  g = glyph_shapes(0x254F, kL, kR, kH, kT);  // ╏ two heavy vertical dashes
  ASSERT_TRUE(g);
  EXPECT_EQ(g->rects, (std::vector<RectF>{{18, 3, 22, 13}, {18, 19, 22, 29}}));

  EXPECT_EQ(glyph_shapes(0x2580, kL, kR, kH, kT), std::nullopt);
  EXPECT_EQ(glyph_shapes('a', kL, kR, kH, kT), std::nullopt);
}

TEST(SingleCodePoint, RejectsSeveralAndMalformed) {
  EXPECT_EQ(single_code_point("a"), U'a');
  EXPECT_EQ(single_code_point("─"), U'─');
  EXPECT_EQ(single_code_point("😀"), U'😀');
  EXPECT_EQ(single_code_point(""), std::nullopt);
  EXPECT_EQ(single_code_point("ab"), std::nullopt);
  EXPECT_EQ(single_code_point("\xC0\x80"), std::nullopt);  // overlong
  EXPECT_EQ(single_code_point("\x80"), std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::terminal
