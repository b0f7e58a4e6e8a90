// The chat page's captions: upper-cased by the full Unicode mapping, tinted, sized, with the
// section caption's space above even when empty.
#include "korvo/gui/tolka_chat/chat_captions.h"

#include <gtest/gtest.h>

#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

// The cases run through one table: each builds an element and names the whole text expected from
// it. "Straße" appears twice, as a caption that becomes "STRASSE" and through sized_text, which
// must leave it alone.
TEST(ChatCaptions, UpperCaseTheirCaptionsAndKeepValues) {
  const style::Theme theme = style::default_theme();
  const struct {
    const char* name;
    std::function<korvo_ui::Element()> build;
    std::string want;
  } kCases[] = {
      {"section", [&] { return section_caption(theme.muted, "Members · 3", 12); }, "MEMBERS · 3"},
      {"capitals", [&] { return section_caption(theme.muted, "OPEN", 12); }, "OPEN"},
      {"sharp s", [&] { return page_caption(12, theme.muted, "Straße"); }, "STRASSE"},
      {"sized", [&] { return sized_text(theme.fg, "Straße", 12); }, "Straße"},
      {"value", [&] { return caption_value(11, theme.fg, theme.muted, "model", "opus"); },
       "MODELopus"},
      {"captioned", [&] { return captioned(theme.muted, "result", korvo_ui::text("done"), 11); },
       "RESULTdone"},
  };
  // The element is wrapped in a div with a known id, whose text is read back as one string. A
  // caption and its value therefore join without a separator, as in "MODELopus".
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    korvo_ui::TestWindow t{QSizeF(300, 200)};
    t.set_root_render(
        [&](korvo_ui::Window&) { return korvo_ui::div().id("korvo-c").child(c.build()); });
    t.draw();
    EXPECT_EQ(t.text("korvo-c"), c.want);
  }
}

// The 4 px marker sits under the caption in a column, so its top edge measures all the height the
// empty caption takes. With 16 px to the rem, 0.5 rem gives the 8 expected.
TEST(ChatCaptions, AnEmptySectionCaptionStillTakesItsSpaceAbove) {
  korvo_ui::TestWindow t{QSizeF(300, 200)};
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div()
        .flex()
        .flex_col()
        .child(section_caption(style::default_theme().muted, "", 12))
        .child(korvo_ui::div().id("korvo-below").h(korvo_ui::px(4)));
  });
  t.draw();
  EXPECT_GE(t.bounds("korvo-below")->top(), 8) << "0.5 rem above the empty caption";
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
