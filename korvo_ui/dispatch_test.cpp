// korvo_ui/dispatch_test.cpp — pointer dispatch: phases, stop-propagation, click counts, press
// outside, hover, drag and drop with typed payloads, wheel scrolling.
#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_ui {
namespace {

using namespace std::chrono_literals;

// Feeds simulated pointer, wheel and file-drag input to a TestWindow and checks which listeners
// ran, in what order, and which styles were painted. A test hands the window a render callback,
// calls draw() so that elements have bounds, and only then sends input aimed at an id or a point.
// Listeners report through locals captured by reference, which must stay alive while the window
// can still render or dispatch. Log keeps the call order of logged() elements as lines to compare.
struct Log {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
};

// Puts two listeners on one element: a capture one for any button and a bubble one for the left
// button, so an unstopped left press leaves two lines per element. `id` is captured as a bare
// pointer and has to outlive the tree; the callers pass string literals.
Element logged(Log& log, const char* id, bool stop_in_capture = false,
               bool stop_in_bubble = false) {
  return div()
      .id(id)
      .size_full()
      .capture_any_mouse_down([&log, id, stop_in_capture](const MouseDownEvent&, EventContext& cx) {
        log.add(std::string("capture ") + id);
        if (stop_in_capture) cx.stop_propagation();
      })
      .on_mouse_down(MouseButton::Left,
                     [&log, id, stop_in_bubble](const MouseDownEvent&, EventContext& cx) {
                       log.add(std::string("bubble ") + id);
                       if (stop_in_bubble) cx.stop_propagation();
                     });
}

// Both elements fill the window, so the press at (50, 50) lies in both and the flags alone decide
// how far it travels. With the outer capture stopped, the log ends after one line: neither the
// inner element nor the outer element's own bubble listener runs.
TEST(Dispatch, CaptureRunsRootFirstThenBubbleTargetFirst) {
  const struct {
    const char* name;
    bool stop_outer_capture, stop_inner_bubble;
    std::vector<std::string> want;
  } kCases[] = {
      {"no stop", false, false, {"capture outer", "capture inner", "bubble inner", "bubble outer"}},
      {"stopped in capture reaches nothing else", true, false, {"capture outer"}},
      {"stopped in inner bubble reaches no outer listener",
       false,
       true,
       {"capture outer", "capture inner", "bubble inner"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Log log;
    TestWindow t(QSizeF(100, 100));
    t.set_root_render([&](Window&) {
      return logged(log, "outer", c.stop_outer_capture)
          .child(logged(log, "inner", false, c.stop_inner_bubble));
    });
    t.draw();
    t.mouse_down_at(QPointF(50, 50));
    EXPECT_EQ(log.lines, c.want);
  }
}

// The second click comes 200ms after the first and continues the series, giving 2. The third comes
// 100ms later than the interval allows, so counting starts again at 1 instead of going on to 3.
TEST(Dispatch, ClickCountsFollowTheMultiClickInterval) {
  std::vector<int> counts;
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](Window&) {
    return div().id("b").size_full().on_click(
        [&](const ClickEvent& e, EventContext&) { counts.push_back(e.click_count()); });
  });
  t.draw();
  t.click("b");
  t.advance(200ms);
  t.click("b");
  t.advance(kMultiClickInterval + 100ms);
  t.click("b");
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

// The two boxes meet at x = 100. Pressing on a and releasing on b gives no click, and the full
// click that follows must count exactly once, so the abandoned press may leave nothing behind.
TEST(Dispatch, ClickNeedsPressAndReleaseOnTheSameElement) {
  int clicks = 0;
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([&](Window&) {
    return div()
        .flex()
        .size_full()
        .child(div().id("a").w(px(100)).h_full().on_click(
            [&](const ClickEvent&, EventContext&) { ++clicks; }))
        .child(div().id("b").w(px(100)).h_full());
  });
  t.draw();
  t.mouse_down_at(t.center_of("a"));
  t.mouse_up_at(t.center_of("b"));
  EXPECT_EQ(clicks, 0);
  t.click("a");
  EXPECT_EQ(clicks, 1);
}

// A press on the menu itself, x 0 to 100, leaves its counter at 0; a press on away, x 200 to 300,
// raises it to 1 although it never touches the menu.
TEST(Dispatch, PressOutsideFiresOnlyForTheElementThatAsked) {
  int menu_outside = 0, other_outside = 0;
  TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](Window&) {
    return div()
        .flex()
        .size_full()
        .child(div().id("menu").w(px(100)).h_full().on_mouse_down_out(
            [&](const MouseDownEvent&, EventContext&) { ++menu_outside; }))
        .child(div().id("other").w(px(100)).h_full())
        .child(div().id("away").w(px(100)).h_full());
  });
  t.draw();
  t.click("menu");
  EXPECT_EQ(menu_outside, 0);
  t.click("away");
  EXPECT_EQ(menu_outside, 1);
  EXPECT_EQ(other_outside, 0);
}

// The callback list must be exactly true, then false: one call on entering a, one on leaving it,
// and none from the first draw.
TEST(Dispatch, HoverStyleAndHoverCallbacksFollowThePointer) {
  std::vector<bool> changes;
  const Hsla base = rgb(0x202020), lit = rgb(0xffffff);
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([&](Window&) {
    return div()
        .flex()
        .size_full()
        .child(div()
                   .id("a")
                   .w(px(100))
                   .h_full()
                   .bg(base)
                   .hover([&](Style& s) { s.bg(lit); })
                   .on_hover([&](bool on, Window&) { changes.push_back(on); }))
        .child(div().id("b").w(px(100)).h_full());
  });
  t.draw();
  EXPECT_EQ(t.window().painted_style_of("a")->background.color, base);
  t.hover("a");
  EXPECT_EQ(t.window().painted_style_of("a")->background.color, lit);
  t.hover("b");
  EXPECT_EQ(t.window().painted_style_of("a")->background.color, base);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(Dispatch, AGroupHoverStyleFollowsThePointerOverItsNearestNamedAncestor) {
  // Two cards of one group name, each with a close button that shows only while its own card
  // is under the pointer, and a button of another group that never does.
  const Hsla shown = rgb(0xffffff), hidden = rgb(0x000000);
  TestWindow t(QSizeF(300, 100));
  // Both cards use the group name "tab", so lighting the right close button depends on ancestry,
  // not on a unique name. The second child asks for "row", a group that no element here declares.
  auto card = [&](std::string id) {
    return div()
        .id(id)
        .group("tab")
        .w(px(100))
        .h_full()
        .child(div()
                   .id(id + "-close")
                   .size(px(10))
                   .bg(hidden)
                   .group_hover("tab", [&](Style& s) { s.bg(shown); }))
        .child(div().id(id + "-other").size(px(10)).bg(hidden).group_hover("row", [&](Style& s) {
          s.bg(shown);
        }));
  };
  t.set_root_render([&](Window&) {
    return div().flex().size_full().child(card("a")).child(card("b")).child(
        div().id("empty").w(px(100)).h_full());
  });
  t.draw();
  auto bg = [&](std::string_view id) { return t.window().painted_style_of(id)->background.color; };
  EXPECT_EQ(bg("a-close"), hidden);
  t.hover("a");
  EXPECT_EQ(bg("a-close"), shown);
  EXPECT_EQ(bg("b-close"), hidden) << "only the hovered card's descendants";
  EXPECT_EQ(bg("a-other"), hidden) << "another group's style";
  t.hover("b-close");
  EXPECT_EQ(bg("a-close"), hidden);
  EXPECT_EQ(bg("b-close"), shown) << "the pointer on the descendant itself keeps its group hovered";
  t.hover("empty");
  EXPECT_EQ(bg("b-close"), hidden);
}

// Carries a number so that a drop can show which payload arrived. Drag listeners are matched by
// the address payload_type<T>() returns, so OtherPayload is a different kind of drag whatever its
// contents.
struct CardPayload {
  int card = 0;
};
struct OtherPayload {};

// The boxes start at x = 0, 100 and 200: a is the source, b takes CardPayload and c takes
// OtherPayload. Passing over c first shows that a drag of the wrong type changes nothing there;
// then b lights up and receives 7.
TEST(Dispatch, DragOfPayloadADropsOnceOnTargetBAndOnlyMatchingTargetsHighlight) {
  std::vector<int> dropped;
  int other_drops = 0;
  const Hsla plain = rgb(0x101010), lit = rgb(0x00ff00);
  TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](Window&) {
    return div()
        .flex()
        .size_full()
        .child(div().id("a").w(px(100)).h_full().on_drag(
            CardPayload{7}, [](Window&) { return div().id("preview").w(px(20)).h(px(10)); }))
        .child(div()
                   .id("b")
                   .w(px(100))
                   .h_full()
                   .bg(plain)
                   .drag_over<CardPayload>([&](Style& s) { s.bg(lit); })
                   .on_drop<CardPayload>(
                       [&](const CardPayload& p, EventContext&) { dropped.push_back(p.card); }))
        .child(
            div()
                .id("c")
                .w(px(100))
                .h_full()
                .bg(plain)
                .drag_over<OtherPayload>([&](Style& s) { s.bg(lit); })
                .on_drop<OtherPayload>([&](const OtherPayload&, EventContext&) { ++other_drops; }));
  });
  t.draw();
  QPointF a = t.center_of("a");
  t.mouse_down_at(a);
  t.mouse_move_to(a + QPointF(kDragThreshold - 1, 0), MouseButton::Left);
  EXPECT_FALSE(t.window().has_active_drag());
  t.mouse_move_to(t.center_of("c"), MouseButton::Left);
  ASSERT_TRUE(t.window().has_active_drag());
  ASSERT_NE(t.window().active_drag<CardPayload>(), nullptr);
  EXPECT_TRUE(t.bounds("preview").has_value());
  EXPECT_EQ(t.window().painted_style_of("c")->background.color, plain);
  t.mouse_move_to(t.center_of("b"), MouseButton::Left);
  EXPECT_EQ(t.window().painted_style_of("b")->background.color, lit);
  t.mouse_up_at(t.center_of("b"));
  EXPECT_EQ(dropped, (std::vector<int>{7}));
  EXPECT_EQ(other_drops, 0);
  // The pointer still rests on b after the release, so the preview and the highlight must go
  // because the drag ended, not because the pointer left.
  EXPECT_FALSE(t.window().has_active_drag());
  EXPECT_FALSE(t.bounds("preview").has_value());
  EXPECT_EQ(t.window().painted_style_of("b")->background.color, plain);
}

TEST(Dispatch, AConditionalDragOverStyleSeesThePayload) {
  // Two cards that each take a dragged card's highlight unless it is their own.
  const Hsla plain = rgb(0x101010), lit = rgb(0x00ff00);
  TestWindow t(QSizeF(200, 100));
  // `number` is copied into the predicate because card() has returned by the time the predicate is
  // asked; `plain` and `lit` belong to the test body and can be captured by reference.
  auto card = [&](std::string id, int number) {
    return div()
        .id(id)
        .w(px(100))
        .h_full()
        .bg(plain)
        .on_drag(CardPayload{number}, [](Window&) { return div().w(px(10)).h(px(10)); })
        .drag_over_if<CardPayload>([number](const CardPayload& p) { return p.card != number; },
                                   [&](Style& s) { s.bg(lit); });
  };
  t.set_root_render(
      [&](Window&) { return div().flex().size_full().child(card("a", 1)).child(card("b", 2)); });
  t.draw();
  t.mouse_down_at(t.center_of("a"));
  // Starts the drag while staying on a, where the payload's 1 equals the card's own 1 and the
  // style is refused. Over b, 1 differs from 2 and the style applies.
  t.mouse_move_to(t.center_of("a") + QPointF(kDragThreshold + 2, 0), MouseButton::Left);
  ASSERT_TRUE(t.window().has_active_drag());
  EXPECT_EQ(t.window().painted_style_of("a")->background.color, plain) << "over itself";
  t.mouse_move_to(t.center_of("b"), MouseButton::Left);
  EXPECT_EQ(t.window().painted_style_of("b")->background.color, lit);
  t.mouse_up_at(t.center_of("b"));
}

TEST(Dispatch, ExternalFilesDropOnAPathTarget) {
  std::vector<std::string> got;
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](Window&) {
    return div().id("zone").size_full().on_drop<ExternalPaths>(
        [&](const ExternalPaths& p, EventContext&) {
          for (const auto& f : p.paths) got.push_back(f.string());
        });
  });
  t.draw();
  // The move hands over the payload and the drop passes only a point, so the paths that reach the
  // listener come from this earlier call.
  t.window().external_drag_move(ExternalPaths{{"/tmp/a.txt", "/tmp/b.png"}}, QPointF(10, 10));
  EXPECT_TRUE(t.window().external_drop(QPointF(10, 10)));
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.png"}));
}

// The rows cover y 0 to 40, 40 to 80 and 80 to 100. The pointer at y = 50 is inside the second
// only, yet the first hears the move too, while the int listener stays silent because its type tag
// differs.
TEST(Dispatch, EveryDragMoveListenerOfThePayloadTypeHearsEachMoveWithItsOwnBounds) {
  struct Heard {
    std::string who;
    QPointF pos;
    QRectF bounds;
    std::size_t paths;
  };
  std::vector<Heard> heard;
  TestWindow t(QSizeF(100, 100));
  auto listen = [&](std::string who) {
    return [&heard, who](const ExternalPaths& p, QPointF pos, EventContext& cx) {
      heard.push_back({who, pos, cx.bounds(), p.paths.size()});
    };
  };
  t.set_root_render([&](Window&) {
    return div()
        .size_full()
        .child(div().id("top").h(px(40)).on_drag_move<ExternalPaths>(listen("top")))
        .child(div().id("bottom").h(px(40)).on_drag_move<ExternalPaths>(listen("bottom")))
        .child(div().h(px(20)).on_drag_move<int>([&](const int&, QPointF, EventContext&) {
          heard.push_back({"other type", {}, {}, 0});
        }));
  });
  t.draw();
  t.window().external_drag_move(ExternalPaths{{"/tmp/a.txt"}}, QPointF(10, 50));
  // Stops before the indexing below if fewer entries arrived; exactly two also proves that the int
  // listener did not run.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].who, "top");
  EXPECT_EQ(heard[0].bounds, QRectF(0, 0, 100, 40));
  EXPECT_EQ(heard[1].who, "bottom");
  EXPECT_EQ(heard[1].bounds, QRectF(0, 40, 100, 40));
  EXPECT_EQ(heard[1].pos, QPointF(10, 50));
  EXPECT_EQ(heard[1].paths, 1u);
  t.window().external_drag_leave();
  t.window().mouse_move(QPointF(10, 10), std::nullopt, {});
  EXPECT_EQ(heard.size(), 2u) << "no drag, no moves";
}

// The inner viewport shows 100 of 150, so its offset ends at 50; the outer one shows 100 of 300
// and ends at 200. The test reads offsets from its own handles, so the copies given to the tree
// have to share state with them.
TEST(Dispatch, WheelScrollsTheInnermostContainerThatCanMoveThenItsParent) {
  ScrollHandle outer, inner;
  TestWindow t(QSizeF(100, 300));
  t.set_root_render([&](Window&) {
    return div().child(
        div()
            .id("outer")
            .h(px(100))
            .overflow_y_scroll()
            .track_scroll(outer)
            .child(div().id("inner").h(px(100)).overflow_y_scroll().track_scroll(inner).child(
                div().h(px(150))))
            .child(div().h(px(200))));
  });
  t.draw();
  t.scroll("inner", QPointF(0, -30));  // towards the end
  EXPECT_DOUBLE_EQ(inner.offset().y(), 30);
  EXPECT_DOUBLE_EQ(outer.offset().y(), 0);
  // From 30, a wheel of 100 would reach 130 and stops at 50. The 80 left over is not passed on:
  // the outer offset is 40 after the next wheel, not 120.
  t.scroll("inner", QPointF(0, -100));  // inner clamps at 50
  EXPECT_DOUBLE_EQ(inner.offset().y(), 50);
  t.scroll_at(QPointF(50, 50), QPointF(0, -40));  // inner is at its end: the outer one moves
  EXPECT_DOUBLE_EQ(outer.offset().y(), 40);
}

// The divider covers only x 0 to 4, so neither position touches it, and no press comes before. The
// release at x = 280 raises only the counter: xs holds 250 alone.
TEST(Dispatch, WindowWideListenersSeeMovesOutsideTheElement) {
  std::vector<double> xs;
  int ups = 0;
  TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](Window&) {
    return div().flex().size_full().child(
        div()
            .id("divider")
            .w(px(4))
            .h_full()
            .on_window_mouse_move(
                [&](const MouseMoveEvent& e, EventContext&) { xs.push_back(e.position.x()); })
            .on_window_mouse_up([&](const MouseUpEvent&, EventContext&) { ++ups; }));
  });
  t.draw();
  t.mouse_move_to(QPointF(250, 50));
  t.mouse_up_at(QPointF(280, 50));
  EXPECT_EQ(xs, (std::vector<double>{250}));
  EXPECT_EQ(ups, 1);
}

// A press alone is enough to ask for the window move; no pointer motion comes between it and the
// check.
TEST(Dispatch, HeaderAreaMovesTheWindowAndCursorFollowsTheStyle) {
  TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](Window&) {
    return div()
        .size_full()
        .child(div().id("header").h(px(30)).window_move_area())
        .child(div().id("link").h(px(20)).cursor_pointer());
  });
  t.draw();
  t.mouse_down_at(t.center_of("header"));
  EXPECT_EQ(t.window_moves(), 1);
  t.hover("link");
  EXPECT_EQ(t.cursor(), CursorStyle::Pointer);
}

// Header and bar cover the same strip, y 0 to 40, and the bar comes later in the tree, above the
// header. The point (200, 20) is on the bar but right of the button, which ends at x = 40, so the
// press goes to the header.
TEST(Dispatch, APointerThroughOverlayPassesItsOwnAreaToTheElementUnderIt) {
  // A bar drawn over a header strip: its empty area leaves presses to the strip, its button
  // keeps its own.
  int header_presses = 0, button_clicks = 0;
  TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](Window&) {
    return div()
        .size_full()
        .child(div()
                   .id("header")
                   .absolute()
                   .top(px(0))
                   .left(px(0))
                   .right(px(0))
                   .h(px(40))
                   .on_mouse_down(MouseButton::Left,
                                  [&](const MouseDownEvent&, EventContext&) { ++header_presses; }))
        .child(div()
                   .id("bar")
                   .absolute()
                   .top(px(0))
                   .left(px(0))
                   .right(px(0))
                   .h(px(40))
                   .pointer_through()
                   .child(div().id("button").w(px(40)).h(px(40)).on_click(
                       [&](const ClickEvent&, EventContext&) { ++button_clicks; })));
  });
  t.draw();
  t.click_at(QPointF(200, 20));
  EXPECT_EQ(header_presses, 1);
  t.click("button");
  EXPECT_EQ(button_clicks, 1);
  EXPECT_EQ(header_presses, 1) << "the button is not the bar's own area";
}

}  // namespace
}  // namespace korvo_ui
