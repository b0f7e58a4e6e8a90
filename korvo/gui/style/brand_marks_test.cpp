// korvo/gui/style/brand_marks_test.cpp — choosing an agent's brand mark, and the embedded marks.
#include "korvo/gui/style/brand_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/internal/brand_keys.h"
#include "korvo/gui/style/internal/brand_texts.h"
#include "korvo_ui/svg.h"

namespace korvo::gui::style {
namespace {

TEST(BrandMarks, NameIsTheFirstKeyInTableOrderThatTheFoldedNameContains) {
  const struct {
    std::string_view agent;
    std::string_view mark;
  } kCases[] = {
      {"  Claude-Code  ", "claude"},
      {"GitHub Copilot", "copilot"},  // holds "pi" too
      {"OpenAI GPT", "codex"},
      {"codex", "codex"},
      {"Devin", "devin"},
      {"Cognition", "devin"},
      {"pi", "pi"},
      {"omp", "pi"},
      {"opencode", "opencode"},
      {"OpenCode with Claude", "claude"},  // the table's order decides, not the place in the name
      {"", ""},
      {"bash", ""},
      {"\u212Aimi", ""},  // a Kelvin sign, which full case mapping would make "kimi"
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.agent);
    EXPECT_EQ(brand_mark_name(c.agent), c.mark);
  }
}

bool brand_file_embedded(std::string_view name) {
  std::span<const internal::IconText> texts(internal::kBrandTexts, internal::kBrandTextCount);
  return std::any_of(texts.begin(), texts.end(),
                     [&](const internal::IconText& e) { return e.name == name; });
}

// How many pixels of `document` rasterised at `side` are painted; every one of them must be the
// tint, or the mark carries a colour of its own.
int painted_in_tint(const SvgDocument& document, int side) {
  const korvo_ui::Hsla green = korvo_ui::rgb(0x00ff00);
  QImage im = korvo_ui::rasterize_svg(*document, QSize(side, side), green);
  EXPECT_FALSE(im.isNull());
  int painted = 0;
  for (int y = 0; y < im.height(); ++y) {
    for (int x = 0; x < im.width(); ++x) {
      QColor c = im.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      ++painted;
      EXPECT_EQ(c.red(), 0);
      EXPECT_EQ(c.blue(), 0);
      EXPECT_GE(c.green(), 250);  // the edges' coverage rounds
    }
  }
  return painted;
}

TEST(BrandMarks, EveryMarkOfTheTableIsEmbeddedSharedAndRendersInTheTint) {
  const SvgDocument bot = icon_bytes("bot");
  for (const auto& [key, mark] : internal::kBrandKeys) {
    SCOPED_TRACE(key);
    // A key that an earlier key is found in could never be reached.
    EXPECT_EQ(brand_mark_name(key), mark);
    ASSERT_TRUE(brand_file_embedded(mark));
    SvgDocument document = brand_mark(key);
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document, bot);
    EXPECT_EQ(document, brand_mark(mark));  // one buffer per mark, whichever key chose it
    EXPECT_GT(painted_in_tint(document, 24), 0);
  }
  ASSERT_NE(agent_mark(), nullptr);
  EXPECT_EQ(agent_mark(), agent_mark());
  EXPECT_GT(painted_in_tint(agent_mark(), 66), 0);
  EXPECT_EQ(brand_mark("bash"), bot);
}

TEST(BrandMarks, OnlyThePiAgentsTakeThePiTile) {
  EXPECT_TRUE(is_pi_mark("pi"));
  EXPECT_TRUE(is_pi_mark("OMP"));
  EXPECT_FALSE(is_pi_mark("GitHub Copilot"));
  EXPECT_FALSE(is_pi_mark("bash"));
}

}  // namespace
}  // namespace korvo::gui::style
