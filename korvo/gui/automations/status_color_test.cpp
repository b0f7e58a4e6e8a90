/*
 * Checks the state-to-colour mapping as a table, against a theme whose five roles have different
 * colours.
 */
#include "korvo/gui/automations/status_color.h"

#include <gtest/gtest.h>

namespace korvo::gui::automations {
namespace {

// A theme whose roles all differ, so that a wrong role shows.
style::Theme distinct_theme() {
  style::Theme theme{};
  theme.alert = style::rgb(0xff0000);
  theme.accent = style::rgb(0x0000ff);
  theme.branch = style::rgb(0xff00ff);
  theme.ok = style::rgb(0x00ff00);
  theme.muted = style::rgb(0x808080);
  return theme;
}

TEST(AutomationStatusColor, ExactStateWordsPickTheirRole) {
  const style::Theme theme = distinct_theme();
  // Each case names its role as a pointer to a theme member, so the expected colour is read from
  // the same theme that the function gets. The capitalised word and the empty one stand for
  // unknown states and must come out muted.
  const struct {
    std::string_view state;
    style::Rgba style::Theme::*role;
  } kCases[] = {{"review", &style::Theme::alert},
                {"failed", &style::Theme::alert},
                {"unavailable", &style::Theme::alert},
                {"needs_rebind", &style::Theme::alert},
                {"running", &style::Theme::accent},
                {"restoring", &style::Theme::branch},
                {"scheduled", &style::Theme::ok},
                {"completed", &style::Theme::ok},
                {"paused", &style::Theme::muted},
                {"Failed", &style::Theme::muted},
                {"", &style::Theme::muted}};
  for (const auto& c : kCases) {
    // Adds the state word to a failure, since the loop shares one expectation.
    SCOPED_TRACE(c.state);
    EXPECT_EQ(status_color(c.state, theme), style::to_hsla(theme.*c.role));
  }
}

}  // namespace
}  // namespace korvo::gui::automations
