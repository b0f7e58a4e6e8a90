// korvo_ui/window_test.cpp — entities and redraws, element state lifetime, timers, background
// work, tooltips, native children, IME and the debug tree.
#include "korvo_ui/window.h"

#include "korvo_ui/entity.h"
#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <string>
#include <thread>

namespace korvo_ui {
namespace {

using namespace std::chrono_literals;

// A view for the entity tests: it renders its number as text under the id "count", so a test can
// read what was last drawn. Changing `value` asks for no frame by itself; the updater has to call
// notify().
struct Counter {
  int value = 0;
  Element render(Window&, Context&) { return div().id("count").child(std::to_string(value)); }
};

TEST(Entity, NotifyRedrawsOnlyTheWindowsThatRenderIt) {
  TestWindow t(QSizeF(100, 100));
  auto shown = Entity<Counter>::create(t.app());
  auto hidden = Entity<Counter>::create(t.app());
  t.set_root(shown);
  t.draw();
  EXPECT_EQ(*t.text("count"), "0");
  // Drawing has used up the request, so a request seen further down must come from an update.
  EXPECT_FALSE(t.window().frame_requested());
  // `hidden` is alive and notifies like `shown`, but the root does not render it, so its change
  // must leave the window without a frame request.
  hidden.update([](Counter& c, Context& cx) {
    ++c.value;
    cx.notify();
  });
  EXPECT_FALSE(t.window().frame_requested());
  shown.update([](Counter& c, Context& cx) {
    c.value = 5;
    cx.notify();
  });
  EXPECT_TRUE(t.window().frame_requested());
  t.draw();
  EXPECT_EQ(*t.text("count"), "5");
}

TEST(Entity, WeakHandlesAndUpdatesFromWorkerThreads) {
  TestWindow t(QSizeF(100, 100));
  auto counter = Entity<Counter>::create(t.app());
  WeakEntity<Counter> weak = counter.downgrade();
  UiPoster poster = t.app().ui_poster();
  // The thread captures a weak handle and a poster, so it neither touches the Counter itself nor
  // keeps it alive.
  std::thread worker(
      [weak, poster] { weak.post_update(poster, [](Counter& c, Context&) { c.value = 42; }); });
  // Joining first means the update is already posted when the value is read, so the 0 below shows
  // that it waits for the event loop rather than that the thread was slow.
  worker.join();
  EXPECT_EQ(counter->value, 0);  // not yet: it runs on the UI thread
  QCoreApplication::processEvents();
  EXPECT_EQ(counter->value, 42);
  { auto gone = std::move(counter); }
  // The block above moved the strong handle into a local that died at its closing brace, which
  // leaves the weak handle nothing to upgrade to.
  EXPECT_FALSE(weak.upgrade().has_value());
}

TEST(Entity, UpdateIfAliveRunsOnlyWhileTheEntityExists) {
  TestWindow t(QSizeF(100, 100));
  auto counter = Entity<Counter>::create(t.app());
  WeakEntity<Counter> weak = counter.downgrade();
  int runs = 0;
  // Unlike post_update, this runs the function before it returns: the 7 is read below with no turn
  // of the event loop.
  weak.update_if_alive([&](Counter& c, Context&) {
    c.value = 7;
    ++runs;
  });
  EXPECT_EQ(counter->value, 7);
  { auto gone = std::move(counter); }
  // With the entity gone the call is a quiet no-op, so `runs` stays at 1 from the first call.
  weak.update_if_alive([&](Counter&, Context&) { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(App, BackgroundResultComesBackOnTheUiThread) {
  TestWindow t(QSizeF(10, 10));
  std::thread::id ui = std::this_thread::get_id(), worker_id, done_id;
  int result = 0;
  // The first function runs on a worker and its return value is passed to the second, which runs
  // on the UI thread. Each records its thread id so the two can be compared with the test's own.
  t.app().spawn(
      [&] {
        worker_id = std::this_thread::get_id();
        return 6 * 7;
      },
      [&](int v) {
        result = v;
        done_id = std::this_thread::get_id();
      });
  App::wait_for_background();
  // Waiting for the background work does not deliver its result; that takes turns of the event
  // loop. The loop stops after 100 turns so that a lost result fails the test instead of hanging
  // it. Zero can mean "not arrived" because the real result is 42.
  for (int i = 0; i < 100 && result == 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(result, 42);
  EXPECT_NE(worker_id, ui);
  EXPECT_EQ(done_id, ui);
}

TEST(App, ForegroundTimersRunAtTheirDeadlineAndCancelWhenDropped) {
  TestWindow t(QSizeF(10, 10));
  int ran = 0, cancelled = 0;
  // The Task has to stay in a variable, because destroying it cancels the timer.
  Task a = t.app().run_after(100ms, [&] { ++ran; });
  {
    // `b` dies at the end of this block, before its 50 ms are up, so its function must not run
    // even though the clock later passes that point.
    Task b = t.app().run_after(50ms, [&] { ++cancelled; });
  }
  // 99 ms is past the dropped timer's deadline and 1 ms short of the other's; the next step lands
  // exactly on 100, where a timer is already due.
  t.advance(99ms);
  EXPECT_EQ(ran, 0);
  t.advance(1ms);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(a.pending());
  // Neither the timer that ran nor the cancelled one may leave a deadline behind.
  EXPECT_FALSE(t.app().next_deadline().has_value());
}

TEST(ElementState, StateOfAnElementThatWasNotRenderedIsDropped) {
  bool shown = true;
  TestWindow t(QSizeF(100, 100));
  // Points into state the window keeps, so it is valid just as long as that state is. Each render
  // that shows the box sets it again.
  int* seen = nullptr;
  t.set_root_render([&](Window& w) {
    Element root = div();
    if (shown) {
      // The initializer runs when no state exists under this key. Later frames get the same int
      // back, which is how two clicks add up to 2.
      int& clicks = w.element_state<int>("korvo-box", [] { return 0; });
      seen = &clicks;
      root.child(div()
                     .id("korvo-box")
                     .size(px(20))
                     .on_click([&clicks](const ClickEvent&, EventContext& cx) {
                       ++clicks;
                       cx.window().request_frame();
                     }));
    }
    return root;
  });
  t.draw();
  t.click("korvo-box");
  t.click("korvo-box");
  EXPECT_EQ(*seen, 2);
  // One frame without the box is enough to drop its state. The frame after that starts again from
  // the initializer, and `seen` then points at the new 0.
  shown = false;
  t.draw();
  shown = true;
  t.draw();
  EXPECT_EQ(*seen, 0);
}

TEST(Tooltip, ShowsAfterTheHoverDelayAndHidesWhenThePointerLeaves) {
  TestWindow t(QSizeF(300, 200));
  t.set_root_render([](Window&) {
    return div().size_full().child(div().id("button").w(px(50)).h(px(20)).tooltip(
        [](Window&) { return div().id("tip").p(px(4)).child("Close the tab"); }));
  });
  t.draw();
  t.hover("button");
  // Stops one millisecond short of the delay, so the next step reaches it exactly.
  t.advance(kTooltipDelay - 1ms);
  EXPECT_FALSE(t.bounds("tip").has_value());
  t.advance(1ms);
  ASSERT_TRUE(t.bounds("tip").has_value());
  EXPECT_GE(t.bounds("tip")->top(), t.bounds("button")->top());
  // The button covers 50 by 20 from the corner, so this point is well outside it. The tip must go
  // with the move itself, with no time passing.
  t.mouse_move_to(QPointF(250, 150));
  EXPECT_FALSE(t.bounds("tip").has_value());
}

TEST(NativeChild, IsPlacedAtItsBoundsAndHiddenWhenNotRendered) {
  bool shown = true;
  TestWindow t(QSizeF(300, 200));
  QWidget web;
  t.set_root_render([&](Window&) {
    Element root = div().size_full().p(px(10));
    if (shown) root.child(native_child(&web).id("web").w(px(100)).h(px(50)));
    return root;
  });
  t.draw();
  EXPECT_EQ(web.parentWidget(), t.native_host());
  // The root's padding of 10 sets the position; the size is the element's own.
  EXPECT_EQ(web.geometry(), QRect(10, 10, 100, 50));
  // isHidden() reads the widget's own flag, while isVisible() would also depend on its ancestors
  // being shown.
  EXPECT_FALSE(web.isHidden());
  shown = false;
  t.draw();
  EXPECT_TRUE(web.isHidden());
  // A Qt parent deletes its children, so this stack widget is taken back from the host before the
  // test ends.
  web.setParent(nullptr);
}

TEST(NativeChild, TheWindowNamesTheWidgetItsNativeChildrenJoin) {
  TestWindow t(QSizeF(300, 200));
  EXPECT_EQ(t.window().native_parent(), t.native_host());
  // Built directly on the app with no host widget around it, so there is nothing for native
  // children to join.
  Window off_screen(t.window().app(), QSizeF(300, 200));
  EXPECT_EQ(off_screen.native_parent(), nullptr);
}

TEST(Ime, CompositionGoesToTheFocusedElement) {
  TestWindow t(QSizeF(200, 100));
  FocusHandle field;
  std::string committed, preedit;
  t.set_root_render([&](Window&) {
    return div().size_full().child(div().id("field").track_focus(field).h(px(20)).on_ime(
        [&](const ImeEvent& e, EventContext&) {
          // Commits are appended while the preedit is replaced, so the first event leaves
          // `committed` empty and the second clears "ni" as it adds the final character.
          committed += e.commit;
          preedit = e.preedit;
        },
        [] { return QRectF(5, 5, 1, 14); }));
  });
  t.draw();
  EXPECT_FALSE(t.window().has_ime_target());
  // The click gives the field focus through track_focus alone; no handler here asks for it.
  t.click("field");
  EXPECT_TRUE(t.window().has_ime_target());
  t.ime(ImeEvent{"", "ni", 2});
  t.ime(ImeEvent{"\u4f60", "", -1});
  EXPECT_EQ(preedit, "");
  EXPECT_EQ(committed, "\u4f60");
  EXPECT_EQ(t.window().ime_cursor_rect(), QRectF(5, 5, 1, 14));
}

// A view that keeps the keys unless something inside it has them asks during its render, which
// sees the frame drawn before: a field that took focus by a click keeps it.
TEST(Focus, ARenderSeesWhatHasFocusAndWhereElementsWereInTheFrameBefore) {
  TestWindow t(QSizeF(200, 100));
  FocusHandle outer, field;
  bool field_inside = false;
  std::optional<QRectF> field_was;
  t.set_root_render([&](Window& w) {
    field_inside = outer.contains_focused(w);
    field_was = w.bounds_of("field");
    // Takes the focus in the first frame, when nothing inside has it. Without the condition, the
    // second render would take it back from the field that was clicked.
    if (!field_inside) w.focus(outer);
    return div().size_full().track_focus(outer).child(
        div().id("field").track_focus(field).h(px(20)).on_mouse_down(
            MouseButton::Left, [&](const MouseDownEvent&, EventContext& cx) {
              cx.window().focus(field);
            }));
  });
  t.draw();
  EXPECT_FALSE(field_was.has_value());
  t.click("field");
  t.draw();
  EXPECT_TRUE(field_inside);
  EXPECT_TRUE(field.is_focused(t.window()));
  // These are the bounds from the first frame, read while the second was being built.
  EXPECT_EQ(field_was, QRectF(0, 0, 200, 20));
}

TEST(DebugTree, WritesEachFramesIdsBoundsAndTextsAsJsonLines) {
  QTemporaryDir dir;
  std::string path = (dir.path() + "/tree.jsonl").toStdString();
  TestWindow t(QSizeF(200, 100));
  t.window().set_debug_tree_path(path);
  t.set_root_render([](Window&) {
    return div().id("korvo-root").size_full().child(div().id("korvo-label").child("Hi \"there\""));
  });
  t.draw();
  t.draw();
  t.window().set_debug_tree_path("");
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);  // two frames and the empty tail
  QJsonParseError err;
  // The second line is parsed, hence frame number 2: frames count from 1.
  QJsonObject frame = QJsonDocument::fromJson(lines[1], &err).object();
  ASSERT_EQ(err.error, QJsonParseError::NoError);
  EXPECT_EQ(frame["frame"].toInt(), 2);
  QJsonArray els = frame["elements"].toArray();
  // The label's text is an element of its own, listed after the two divs. Its quotes check the
  // escaping, since bare ones would break the JSON line.
  ASSERT_EQ(els.size(), 3);
  EXPECT_EQ(els[0].toObject()["id"].toString(), "korvo-root");
  EXPECT_EQ(els[0].toObject()["w"].toDouble(), 200);
  EXPECT_EQ(els[2].toObject()["text"].toString(), "Hi \"there\"");
}

TEST(Window, BoundsByFullIdPath) {
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([](Window&) {
    return div()
        .id("root")
        .flex()
        .child(div().id("left").w(px(50)).child(div().id("item").h(px(10))))
        .child(div().id("right").w(px(50)).child(div().child(div().id("item").h(px(20)))));
  });
  t.draw();
  // The div without an id between "right" and "item" takes no part in the path. The heights, 20
  // and 10, tell the two items apart.
  EXPECT_DOUBLE_EQ(t.bounds("root/right/item")->height(), 20);
  // A path may begin below the root.
  EXPECT_DOUBLE_EQ(t.bounds("left/item")->height(), 10);
  EXPECT_FALSE(t.bounds("nowhere/item").has_value());
  // x = 70 falls in the right column, which spans 50 to 100, and y = 5 inside its item. Ids come
  // outermost first.
  EXPECT_EQ(t.window().ids_at(QPointF(70, 5)), (std::vector<std::string>{"root", "right", "item"}));
}

TEST(Window, AnIdHoldingASlashIsFoundWholeBeforeAsAPath) {
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([](Window&) {
    // "alice/tool" fits both children: the first as a path, 10 high, and the second as a whole id,
    // 30 high. The path match comes first in the tree, so tree order cannot be what picks 30.
    return div()
        .id("alice")
        .child(div().id("tool").h(px(10)))
        .child(div().id("alice/tool").h(px(30)));
  });
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("alice/tool")->height(), 30);
}

// A covering canvas behind a row's text, as custom elements draw backgrounds: it counts as hovered
// wherever the pointer is over the row, also over the text above it, but not under an overlay.
TEST(CanvasHitbox, HoveredThroughItsParentAndKeyedByItsPath) {
  TestWindow t(QSizeF(200, 100));
  struct Seen {
    std::string key;
    Hitbox hitbox;
  };
  // Filled while a frame is prepared, one entry per canvas in tree order: index 0 is row-a, index
  // 1 is row-b.
  std::vector<Seen> seen;
  bool overlay = false;
  // Both rows use the same canvas id, so their keys can differ only through the row's part of the
  // path.
  auto covering = [&] {
    return canvas(
               [&](QRectF, Window& w) {
                 seen.push_back({w.canvas_key(), w.canvas_hitbox()});
               },
               [](QRectF, QPainter&, Window&) {})
        .id("fill")
        .absolute()
        .inset(px(0));
  };
  t.set_root_render([&](Window&) {
    return div()
        .id("root")
        .size_full()
        .child(div()
                   .id("row-a")
                   .relative()
                   .h(px(20))
                   .child(covering())
                   .child(div().id("label").w(px(50)).h(px(20))))
        .child(div().id("row-b").relative().h(px(20)).child(covering()))
        .when(overlay, [](Element& e) {
          // Covers the top left 30 by 30, and so the point (10, 10) that counted as row-a before.
          e.child(deferred(div().id("menu").size(px(30))).absolute().top(px(0)).left(px(0)));
        });
  });
  t.draw();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].key, seen[1].key);
  EXPECT_EQ(seen[0].hitbox.bounds, QRectF(0, 0, 200, 20));
  std::string first_key = seen[0].key;

  t.mouse_move_to(QPointF(10, 10));  // over the label, which is drawn above the canvas
  EXPECT_TRUE(t.window().is_hovered(seen[0].hitbox));
  EXPECT_FALSE(t.window().is_hovered(seen[1].hitbox));
  t.mouse_move_to(QPointF(100, 30));
  EXPECT_FALSE(t.window().is_hovered(seen[0].hitbox));
  EXPECT_TRUE(t.window().is_hovered(seen[1].hitbox));

  overlay = true;
  // Emptied so that the indexes refer to the new frame's hitboxes.
  seen.clear();
  // `overlay` is a plain local the window knows nothing about, so the frame has to be asked for.
  t.window().request_frame();
  t.draw();
  EXPECT_EQ(seen[0].key, first_key);  // same path, same key in the next frame
  t.mouse_move_to(QPointF(10, 10));
  EXPECT_FALSE(t.window().is_hovered(seen[0].hitbox));
  t.window().mouse_leave();
  EXPECT_FALSE(t.window().is_hovered(seen[1].hitbox));
}

TEST(CanvasHitbox, AnimationFrameRequestedWhilePreparingOrPaintingAsksForTheNextFrame) {
  for (bool in_paint : {false, true}) {
    SCOPED_TRACE(in_paint ? "paint" : "prepaint");
    TestWindow t(QSizeF(100, 100));
    bool moving = true;
    t.set_root_render([&](Window&) {
      return canvas(
                 [&](QRectF, Window& w) {
                   if (moving && !in_paint) w.request_animation_frame();
                 },
                 [&](QRectF, QPainter&, Window& w) {
                   if (moving && in_paint) w.request_animation_frame();
                 })
          .size_full();
    });
    // Rendered to an image because the second pass makes its request from the paint callback,
    // which must therefore run.
    t.render_image();
    EXPECT_TRUE(t.window().animating());
    EXPECT_TRUE(t.window().frame_requested());
    // A request covers one following frame. Once the callbacks stop asking, the next render clears
    // both flags.
    moving = false;
    t.render_image();
    EXPECT_FALSE(t.window().animating());
    EXPECT_FALSE(t.window().frame_requested());
  }
}

}  // namespace
}  // namespace korvo_ui
