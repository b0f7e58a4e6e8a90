// The UI playground's page in the harness: the first frame, the demo controls and the status
// line they leave, the pickers, tabs, slider and keys, the fields, the sizes at two interface
// font sizes, the corner radius, and the window's opener.
#include "korvo/gui/ui_playground/ui_playground_view.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/slider.h"
#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo/gui/window/shell/window_bounds.h"
#include "korvo_ui/app.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::Entity;

// A playground view in an 820 × 740 harness window at interface font size `ui`.
struct Playground {
  // The window is built before the view because the view refers to it; the order of the two
  // members at the end of the struct ensures that.
  explicit Playground(float ui = 13, QSizeF size = QSizeF(820, 740))
      : t(size), view(make(t, ui)) {
    // The same steps as in open(): handle first, then root. The draw gives the elements bounds
    // that the tests can read.
    view->self = view.downgrade();
    t.set_root(view);
    t.draw();
  }
  // Static, because it runs while the view member is still being made.
  static Entity<UiPlaygroundView> make(korvo_ui::TestWindow& t, float ui) {
    settings::Settings s;
    s.ui_font_size = ui;
    return Entity<UiPlaygroundView>::create(t.app(), t.app(), t.window(), style::default_theme(),
                                            SharedSettings(s));
  }
  // A missing element reads as an empty string, so a wrong id shows up as a failed comparison.
  std::string status() const { return t.text("korvo-ui-playground-status").value_or(""); }
  QRectF bounds(std::string_view id) const { return t.bounds(id).value_or(QRectF()); }
  // Scrolls element `id` into the upper half of the window (room for a list below it) and
  // clicks it.
  void click(std::string_view id) {
    // The click comes after the scrolling, when the element has its final place, and the draw
    // makes its effect visible to the next check.
    reveal(id);
    t.click(id);
    t.draw();
  }
  // Moves 60 points a step, forward while the element is too low and back once it is above the
  // area. It draws each time, as the bounds change with a draw. The limit of 200 steps ends the
  // loop for an element that can't reach the upper half, such as one at the end of the page; the
  // caller then goes on with the position reached.
  void reveal(std::string_view id) {
    const QRectF scroll = bounds("korvo-ui-playground-scroll");
    for (int i = 0; i < 200; ++i) {
      const QRectF b = bounds(id);
      if (b.top() >= scroll.top() && b.bottom() <= scroll.center().y()) return;
      t.scroll("korvo-ui-playground-scroll", QPointF(0, b.top() < scroll.top() ? 60 : -60));
      t.draw();
    }
  }
  // Must stay above the view, which is constructed from it and, being declared later, is destroyed
  // first.
  korvo_ui::TestWindow t;
  Entity<UiPlaygroundView> view;
};

// Reads the defaults of the demo state through the elements on screen, then checks the titles in
// the text of the whole scroll area, including the parts that are out of sight.
TEST(UiPlaygroundView, TheFirstFrameShowsTheDemoStateAndTheThirtyEightSections) {
  Playground p;
  EXPECT_EQ(p.status(), "Everything here is live: type, open the dropdowns, switch tabs.");
  EXPECT_EQ(p.t.text("pg-picker-0"), "DeepSeek V4.1 Flash");
  EXPECT_EQ(p.t.text("pg-picker-1"), "High");
  EXPECT_EQ(p.t.text("pg-clicks"), "primary clicks: 0");
  EXPECT_EQ(p.t.text("pg-slider-value"), "85%");
  EXPECT_TRUE(p.view->single_input->focus.is_focused(p.t.window()));
  const std::string page = p.t.text("korvo-ui-playground-scroll").value_or("");
  std::size_t at = 0;
  for (const char* title : {"COLORS", "ANSI", "CONTAINERS", "PILL", "DIVIDERS", "BUTTONS",
                            "INPUTS", "DROPDOWNS", "PAGE MENU", "TABS", "STRIP TABS", "TOGGLES",
                            "SLIDER", "CONTEXT GAUGE", "METER", "STAT TILE", "HEATMAP AND RANKING",
                            "CLOCK AND LINE CHART", "EMPTY STATE", "QR CODE", "SIDEBAR",
                            "FILE TREE", "COMMAND PALETTE", "WORKSPACE PICKER", "STATUS BAR",
                            "TOOLTIP", "FEEDBACK", "TOAST", "SMALL BUTTONS", "BADGES & DOTS",
                            "TAB GLYPH", "TASK STATUS & CHIPS", "BOARD", "ROWS", "TYPOGRAPHY",
                            "SEGMENTED CONTROL", "SECTION CARD", "ICONS"}) {
    SCOPED_TRACE(title);
    // Each search starts at the last hit, so a title that is present but too early fails as well.
    // ASSERT stops at the first miss, since npos is no useful start for the next search.
    at = page.find(title, at);
    ASSERT_NE(at, std::string::npos);
  }
}

// One page takes all the clicks, so the rows build on each other: the third press on the primary
// button reports 3, and the buttons without an effect must leave "Send clicked" from the row
// before them.
TEST(UiPlaygroundView, EachDemoClickLeavesItsStatus) {
  Playground p;
  const struct {
    const char* id;
    const char* status;
  } kClicks[] = {
      {"pg-primary", "Primary clicked 1 times"},
      {"pg-primary", "Primary clicked 2 times"},
      {"pg-primary", "Primary clicked 3 times"},
      {"pg-secondary", "Toggle is now off"},
      {"pg-switch", "Switch on"},
      {"pg-checkbox", "Checkbox on"},
      {"pg-ghost", "Ghost clicked"},
      {"pg-danger", "Danger clicked"},
      {"pg-send", "Send clicked"},
      // Icon and pane-toolbar buttons change nothing.
      {"pg-icon-ghost", "Send clicked"},
      {"pg-icon-danger", "Send clicked"},
      {"pg-pane-zoom", "Send clicked"},
      {"pg-pane-close", "Send clicked"},
      {"pg-page-menu", "Send clicked"},
  };
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.id);
    p.click(c.id);
    EXPECT_EQ(p.status(), c.status);
  }
  EXPECT_EQ(p.t.text("pg-clicks"), "primary clicks: 3");
  // The state itself is checked too, not just the words in the status line.
  EXPECT_TRUE(p.view->state.switch_on);
  EXPECT_TRUE(p.view->state.checkbox_on);
}

// Follows the open list through its four ways to change: the same trigger, the other trigger, a
// choice and a press elsewhere.
TEST(UiPlaygroundView, PickersOpenOneListBelowTheRowAndAPressOutsideClosesIt) {
  Playground p;
  p.click("pg-picker-0");
  ASSERT_TRUE(p.t.bounds("pg-picker-0-0"));
  // A press on the open picker's own trigger closes it, and its click does not reopen it.
  p.click("pg-picker-0");
  EXPECT_FALSE(p.t.bounds("pg-picker-0-0"));
  // With 0 open, a press on 1's trigger closes 0 and the click opens 1.
  p.click("pg-picker-0");
  // Makes sure the first list is open, or the next click would prove nothing about closing it.
  ASSERT_EQ(p.view->state.open_picker, 0u);
  p.click("pg-picker-1");
  // On failure this prints the picker remembered as dismissed; 9 stands for none.
  EXPECT_EQ(p.view->state.open_picker, 1u) << p.view->state.dismissed_picker.value_or(9);
  EXPECT_FALSE(p.t.bounds("pg-picker-0-0"));
  ASSERT_TRUE(p.t.bounds("pg-picker-1-3"));
  const QRectF row = p.bounds("pg-dropdowns");
  const QRectF list = p.bounds("pg-picker-list");
  // The list starts 28 below the top of the row of triggers and at its left edge, even though it
  // belongs to the second picker.
  EXPECT_FLOAT_EQ(list.top(), row.top() + 28);
  EXPECT_FLOAT_EQ(list.left(), row.left());
  // Clicks through the harness and not through click(), so the page can't scroll between opening
  // the list and choosing from it.
  p.t.click("pg-picker-1-1");
  p.t.draw();
  EXPECT_EQ(p.status(), "Selected Low");
  EXPECT_EQ(p.t.text("pg-picker-1"), "Low");
  EXPECT_FALSE(p.t.bounds("pg-picker-list"));

  p.click("pg-picker-0");
  // The button may lie above the upper part of the view, but scrolling to it would disturb the
  // open list, so this too is a direct click.
  p.t.click("pg-primary");  // outside the list
  p.t.draw();
  EXPECT_FALSE(p.t.bounds("pg-picker-list"));
  // Closing by a press outside keeps the earlier choice.
  EXPECT_EQ(p.t.text("pg-picker-0"), "DeepSeek V4.1 Flash");
}

// With 220 for the list and a margin of 8, its left edge must end up at 250 - 8 - 220 = 22.
TEST(UiPlaygroundView, NearTheRightEdgeTheListStaysEightPixelsInside) {
  // Too narrow for the 220 px list at the row's left edge: it is pushed back inside.
  Playground p(13, QSizeF(250, 740));
  p.click("pg-picker-0");
  const QRectF list = p.bounds("pg-picker-list");
  // A missing list would give an empty rectangle, so this is settled before its edges are
  // compared.
  ASSERT_FALSE(list.isEmpty());
  EXPECT_NEAR(list.right(), 250 - 8, 0.01);
  EXPECT_LT(list.left(), p.bounds("pg-dropdowns").left());
}

// The highlight is tested by colour: one pixel in each tab is read before the click and again
// after the glide, and the two colours must have changed places.
TEST(UiPlaygroundView, StripTabsShareTheSelectionAndTheGlideFollows) {
  Playground p;
  p.reveal("pg-strip-tab-1");
  p.t.draw();
  const QRectF tab0 = p.bounds("pg-strip-tab-0");
  const QRectF tab1 = p.bounds("pg-strip-tab-1");
  // A point inside each tab's padding, clear of its label.
  const QPoint in0(int(tab0.left()) + 4, int(tab0.center().y()));
  const QPoint in1(int(tab1.left()) + 4, int(tab1.center().y()));
  QImage image = p.t.render_image(1.0, Qt::black);
  const QColor lit = image.pixelColor(in0), unlit = image.pixelColor(in1);
  // Without a visible difference at the start, the comparison after the glide would say nothing.
  ASSERT_NE(lit, unlit) << "the highlight starts under tab 0";
  p.t.click("pg-strip-tab-1");
  p.t.draw();
  EXPECT_EQ(p.status(), "History tab selected");
  EXPECT_EQ(p.view->state.selected_tab, 1u);
  const std::string before = p.status();
  // A disabled tab and the three strip icons are clicked between the selection and the glide; none
  // may change the status or the selected tab.
  for (const char* inert : {"pg-tab-disabled", "pg-strip-icon-on", "pg-strip-icon",
                            "pg-strip-icon-off"}) {
    p.t.click(inert);
    p.t.draw();
    EXPECT_EQ(p.status(), before) << inert;
  }
  EXPECT_EQ(p.view->state.selected_tab, 1u);
  // The highlight glides: after its travel it rests over tab 1.
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 16 ms give the highlight 640 ms to arrive. Just the last picture is compared,
    // so the path between the tabs isn't checked.
    p.t.advance(std::chrono::milliseconds(16));
    image = p.t.render_image(1.0, Qt::black);
  }
  EXPECT_EQ(image.pixelColor(in1), lit);
  EXPECT_EQ(image.pixelColor(in0), unlit);
  // The click goes to the other tab control, which shares the selection with the strip.
  p.t.click("pg-tab-0");
  p.t.draw();
  EXPECT_EQ(p.status(), "Overview tab selected");
}

// Sets the value in the state first, to check label and status at both ends of the range and
// between them, then clicks the slider once to check its listener.
TEST(UiPlaygroundView, TheSliderReportsItsValueInTheLabelAndTheStatus) {
  Playground p;
  p.reveal("pg-slider");
  const struct {
    float value;
    const char* label;
  } kValues[] = {{0.4f, "40%"}, {0.0f, "0%"}, {1.0f, "100%"}};
  for (const auto& c : kValues) {
    // notify() marks the view as changed, so the following draw renders it again with the new
    // value.
    p.view.update([&](UiPlaygroundView& v, korvo_ui::Context& cx) {
      v.state.set_slider(c.value);
      cx.notify();
    });
    p.t.draw();
    EXPECT_EQ(p.t.text("pg-slider-value"), c.label);
    EXPECT_EQ(p.status(), std::string("Slider ") + c.label);
  }
  // A click on a zone goes through the same listener.
  p.t.click(style::slider_zone_id("pg-slider", 19));
  p.t.draw();
  EXPECT_EQ(p.status(), "Slider 98%");
}

// Starts from the filter field, which isn't part of the cycle, to show that Tab leads from there
// to the first field.
TEST(UiPlaygroundView, TabCyclesTheThreeDemoFieldsFromAnywhere) {
  Playground p;
  auto& v = *p.view;
  // Names the focused field, so a failure prints where the focus went. The replace field and the
  // root both count as "other".
  auto focused = [&] {
    const auto& w = p.t.window();
    if (v.single_input->focus.is_focused(w)) return "single";
    if (v.multi_input->focus.is_focused(w)) return "multi";
    if (v.secret_input->focus.is_focused(w)) return "secret";
    if (v.filter_input->focus.is_focused(w)) return "filter";
    return "other";
  };
  p.click("pg-input-search");
  EXPECT_STREQ(focused(), "filter");
  for (const char* next : {"single", "multi", "secret", "single"}) {
    p.t.key("tab");
    p.t.draw();
    EXPECT_STREQ(focused(), next);
  }
  // The focus is on the single-line field here, and Shift+Tab moves it on to the multi-line one,
  // not back to the secret one.
  p.t.key("shift-tab");
  p.t.draw();
  EXPECT_STREQ(focused(), "multi");
}

TEST(UiPlaygroundView, TheSecretFieldShowsStarsAndRefusesToCopy) {
  Playground p;
  // A known text in the clipboard: if the copy went through, it would be replaced.
  QGuiApplication::clipboard()->setText("kept");
  p.click("pg-input-secret");
  // What the field shows and gives the platform's text entry: one "*" per character.
  EXPECT_EQ(p.view->secret_input->range_text({0, 64}).first, std::string(18, '*'));
  // Selects everything first, so the copy has something to take and its refusal is really tested.
  p.t.key("ctrl-a");
  p.t.key("ctrl-c");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
  // The multi-line frame is 84 high with its text at the top, the others 30.
  const QRectF single = p.bounds("pg-input-single");
  const QRectF multi = p.bounds("pg-input-multi");
  // Compares the difference, 54, and not the heights, so anything else that both elements contain
  // in equal measure drops out.
  EXPECT_FLOAT_EQ(multi.height() - single.height(), 84 - 30);
  EXPECT_FLOAT_EQ(p.bounds("pg-input-secret").height(), single.height());
}

// From 13 to 9 the frames and buttons lose the same 4: 24 to 20, 28 to 24, 150 to 146. The small
// text goes from 11 to 8 and not to 7, because it is held at the floor.
TEST(UiPlaygroundView, SizesFollowTheInterfaceFontSize) {
  const struct {
    float ui;
    float icon, tool, frame, menu, small;
  } kSizes[] = {{13, 24, 20, 28, 150, 11}, {9, 20, 16, 24, 146, 8}};
  for (const auto& c : kSizes) {
    SCOPED_TRACE(c.ui);
    Playground p(c.ui);
    EXPECT_FLOAT_EQ(p.bounds("pg-icon-ghost").width(), c.icon);
    EXPECT_FLOAT_EQ(p.bounds("pg-pane-zoom").height(), c.tool);
    EXPECT_FLOAT_EQ(p.bounds("pg-input-search").height(), c.frame);
    EXPECT_FLOAT_EQ(p.bounds("pg-input-bare").height(), c.frame);
    EXPECT_FLOAT_EQ(p.bounds("pg-page-menu-list").width(), c.menu);
    for (const char* id : {"pg-clicks", "korvo-ui-playground-status"}) {
      const korvo_ui::Style* style = p.t.window().painted_style_of(id);
      // The style may be missing and its font size unset, so both are checked before the value is
      // read.
      ASSERT_TRUE(style && style->text.font_size) << id;
      EXPECT_FLOAT_EQ(style->text.font_size->value_px(), c.small) << id;
    }
  }
}

TEST(UiPlaygroundView, TheCornerRadiusShapesTheSwatchesAndTheComposer) {
  // Set before the page is made, because its elements take the radius when they are built. The
  // inner blocks end one page before the radius changes for the next.
  style::set_corner_radius(0, false);
  {
    Playground p;
    const QImage image = p.t.render_image();
    const QRectF box = p.bounds("pg-color-accent");
    // Two pixels in from the corner. On a corner of radius 16 this point is about 14 * 1.41 = 19.8
    // from the centre of the arc and so outside the fill; on a square corner it has the colour of
    // the middle.
    const QColor corner = image.pixelColor(QPoint(int(box.left()) + 2, int(box.top()) + 2));
    const QColor middle = image.pixelColor(box.center().toPoint());
    EXPECT_EQ(corner, middle) << "square: the fill reaches the corner";
  }
  style::set_corner_radius(16, false);
  {
    Playground p;
    const korvo_ui::Style* composer = p.t.window().painted_style_of("pg-composer");
    ASSERT_TRUE(composer);
    // The composer's upper corners are rounder than the set radius by a third: 16 * 4 / 3 = 21.33.
    // The lower left one stays square.
    EXPECT_NEAR(composer->radii.top_left, 21.33, 0.01);
    EXPECT_NEAR(composer->radii.top_right, 21.33, 0.01);
    EXPECT_EQ(composer->radii.bottom_left, 0);
    const QImage image = p.t.render_image();
    const QRectF box = p.bounds("pg-color-accent");
    const QColor corner = image.pixelColor(QPoint(int(box.left()) + 2, int(box.top()) + 2));
    EXPECT_NE(corner, image.pixelColor(box.center().toPoint())) << "round: the corner is cut";
  }
  // The radius outlasts the test, so the default is put back for the tests that follow.
  style::set_corner_radius(style::kDefaultCornerRadius, false);
}

// The key press just queues the closing; running the event loop once carries it out, which is why
// the count is read on both sides of it.
TEST(UiPlaygroundView, EscapeClosesItsWindow) {
  Playground p;
  p.t.key("escape");
  EXPECT_EQ(p.t.close_calls(), 0) << "not from inside its own key event";
  QCoreApplication::processEvents();
  EXPECT_EQ(p.t.close_calls(), 1);
}

TEST(UiPlaygroundWindow, EveryOpenMakesANewWindowAndAFailureIsOnlyReported) {
  korvo_ui::App app;
  // The windows are counted from this number, so ones that were already there don't matter.
  const std::size_t before = app.windows().size();
  open(style::default_theme(), SharedSettings(), app);
  open(style::default_theme(), SharedSettings(), app);
  ASSERT_EQ(app.windows().size(), before + 2);
  // Closes both windows and lets the event loop finish that work, so the count is back at its
  // start before the failing open is tried.
  for (korvo_ui::Window* w : app.windows()) w->close();
  QCoreApplication::processEvents();

  // Replaces the maker of the window's host with one that fails, so the error path can run on a
  // machine that has a display.
  set_aux_host_maker_for_tests(
      [](korvo_ui::App&, QSizeF) -> std::expected<korvo_ui::WindowHost*, std::string> {
        return std::unexpected("no display");
      });
  // The capture surrounds a single open(), and the comparison is exact, so an extra line on
  // standard error would fail too.
  testing::internal::CaptureStderr();
  open(style::default_theme(), SharedSettings(), app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "korvo: could not open the UI playground: no display\n");
  // Removes the replacement, which would otherwise make later tests fail to open their windows.
  set_aux_host_maker_for_tests(nullptr);
  EXPECT_EQ(app.windows().size(), before);
}

TEST(FittedWindowSize, ASmallScreenCutsThePlaygroundButNotBelowItsMinimum) {
  // Builds a list with one screen from its whole area and the free part of it.
  const auto screen = [](QRect whole, QRect free) {
    return std::vector<korvo_ui::ScreenInfo>{{"s", whole, 1, "s", true, free}};
  };
  // In the second case the free height of 572 lies between 480 and 740 and is used as it is. In
  // the third the free area is empty and the whole screen is smaller than the minimum in both
  // directions, so the minimum wins. With no screen at all the wanted size stays.
  const struct {
    std::vector<korvo_ui::ScreenInfo> screens;
    QSizeF fitted;
  } kCases[] = {
      {screen(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)), QSizeF(820, 740)},
      {screen(QRect(0, 0, 1024, 600), QRect(0, 28, 1024, 572)), QSizeF(820, 572)},
      {screen(QRect(0, 0, 600, 400), QRect()), QSizeF(640, 480)},
      {{}, QSizeF(820, 740)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(fitted_window_size(c.screens, QSizeF(820, 740), QSizeF(640, 480)), c.fitted);
  }
}

}  // namespace
}  // namespace korvo::gui::ui_playground
