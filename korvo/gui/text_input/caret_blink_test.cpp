// korvo/gui/text_input/caret_blink_test.cpp — the shared blink timer on an injected clock.
#include "korvo/gui/text_input/caret_blink.h"

#include "korvo/gui/text_input/field_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvo::gui::text_input {
namespace {

using namespace std::chrono_literals;

TEST(CaretBlink, TheFocusedCaretFlipsEvery530MsAndFocusingShowsItAtOnce) {
  FieldWindow w("abc");
  w.focus();
  EXPECT_TRUE(w.field->blinking);
  EXPECT_TRUE(w.field->caret_visible);
  // 529 ms is one short of the period, so this step and the next pin the flip to exactly 530 ms.
  w.t.advance(529ms);
  EXPECT_TRUE(w.field->caret_visible);
  int before = w.t.redraw_requests();
  w.t.advance(1ms);
  EXPECT_FALSE(w.field->caret_visible);
  EXPECT_GT(w.t.redraw_requests(), before);
  w.t.advance(530ms);
  EXPECT_TRUE(w.field->caret_visible);
  w.t.advance(530ms);
  EXPECT_FALSE(w.field->caret_visible);

  // Losing focus shows the caret, which then stays.
  w.t.window().blur();
  w.t.draw();
  EXPECT_TRUE(w.field->caret_visible);
  w.t.advance(2s);
  EXPECT_TRUE(w.field->caret_visible);

  // Focusing again starts a whole period with the caret shown.
  w.t.advance(100ms);
  // The shared timer kept ticking through the blur, 530 ms apart, and 2100 ms have passed since
  // the flip above. Its next tick is therefore 20 ms away, so without the restart on focus the
  // caret would vanish early in the 529 ms below.
  w.focus();
  w.t.advance(529ms);
  EXPECT_TRUE(w.field->caret_visible);
  w.t.advance(1ms);
  EXPECT_FALSE(w.field->caret_visible);
}

TEST(CaretBlink, FieldsOfOneAppShareOneTimerThatGoesWithTheLastField) {
  korvo_ui::TestWindow t(QSizeF(100, 100));
  auto make = [&] {
    return korvo_ui::Entity<TextInput>::create(t.app(), "", "", FieldFont{}, false,
                                               korvo_ui::TextStyle{}, 12.0f);
  };
  std::weak_ptr<CaretBlink> weak;
  {
    auto a = make();
    auto b = make();
    TextInput::start_blink(a);
    TextInput::start_blink(b);
    // The repeated call must return at blink_started; otherwise the count below would be 3.
    TextInput::start_blink(b);
    // Only a weak pointer is kept, since a shared one would hold the timer past the fields.
    weak = CaretBlink::for_app(t.app());
    EXPECT_EQ(weak.lock()->field_count(), 2u);
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(t.app().next_deadline());
}

}  // namespace
}  // namespace korvo::gui::text_input
