// korvo_ui/damage_test.cpp — what a frame damages, and that repainting only the damage onto the
// last frame's pixels gives the pixels of a whole repaint.
#include "korvo_ui/harness.h"
#include "korvo_ui/paint_key.h"

#include <gtest/gtest.h>
#include <QtGui/QPainter>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

using namespace std::chrono_literals;

// Five rows of 200 × 20, each with a background and a label; the view's state says what differs.
struct Rows {
  std::vector<std::string> labels{"one", "two", "three", "four", "five"};
  // Needs at least as many colours as there are labels, since render() indexes this list by the
  // label's position.
  std::vector<Hsla> colours{rgb(0x202020), rgb(0x303030), rgb(0x404040), rgb(0x505050),
                            rgb(0x606060)};
  std::optional<int> hidden;
  float first_left = 0;
  bool overlay = false;

  Element render() const {
    Element list = div().id("rows").flex().flex_col().size_full().bg(rgb(0x101010));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // A hidden row is left out of the layout, so the rows below move up by 20, but ids come from
      // the original index: "row-4" names the same row before and after.
      if (hidden == static_cast<int>(i)) continue;
      list.child(div()
                     .id("row-" + std::to_string(i))
                     .flex()
                     .items_center()
                     .h(px(20))
                     .w(px(200))
                     .ml(px(i == 0 ? first_left : 0))
                     .overflow_hidden()
                     .bg(colours[i])
                     .text_color(rgb(0xeeeeee))
                     .text_size(px(12))
                     .hover([](Style& s) { s.bg(rgb(0x2060c0)); })
                     .child(text(labels[i])));
    }
    // The overlay starts at x = 250, clear of rows that end at x = 200, and being deferred and
    // anchored it does not push them. Its damage can therefore be told apart from that of the
    // first row.
    if (overlay) {
      list.child(deferred(anchored(QPointF(250, 30)).child(
          div().id("menu").w(px(60)).h(px(40)).bg(rgb(0xc0c0c0)).shadow(
              BoxShadow{rgba(0x00000080), 0, 2, 8, 0}))));
    }
    return list;
  }
};

// Rounds outwards to whole pixels, as for a row with a fractional margin. The element must be in
// the last frame built: the result is dereferenced unchecked, so a row's box has to be read before
// the row is hidden.
QRect box(const TestWindow& t, std::string_view id) { return t.bounds(id)->toAlignedRect(); }

// Whether `region` covers all of `r` (QRegion::contains only asks for an overlap).
bool covers(const QRegion& region, const QRect& r) { return (QRegion(r) - region).isEmpty(); }

// Builds the frame the last change asked for and returns its damage.
QRegion damage_of(TestWindow& t) {
  t.draw();
  QRegion d = t.window().take_damage();
  return d;
}

TEST(Damage, SteadyFramesDamageNothingAndAChangeOnlyItsElement) {
  Rows rows;
  TestWindow t(QSizeF(400, 200));
  t.set_root_render([&](Window&) { return rows.render(); });
  EXPECT_EQ(damage_of(t).boundingRect(), QRect(0, 0, 400, 200)) << "the first frame paints all";
  t.window().request_frame();
  // A frame was asked for and the view rendered anew, but every element came out the same, so
  // damage follows from comparing frames and not from the request.
  EXPECT_TRUE(damage_of(t).isEmpty());

  rows.colours[2] = rgb(0xff0000);
  t.window().request_frame();
  // Exact equality: a damage region that also took in a neighbouring row would fail, as would one
  // that missed part of this row.
  EXPECT_EQ(damage_of(t), QRegion(box(t, "row-2")));

  // A new label repaints inside its row (the row clips it), not the rows around it.
  rows.labels[3] = "a longer label";
  t.window().request_frame();
  const QRegion text_damage = damage_of(t);
  EXPECT_FALSE(text_damage.isEmpty());
  // How much the text covers depends on the font, so the test asks only that nothing is left of
  // the damage once the row's box is taken away.
  EXPECT_EQ(text_damage - QRegion(box(t, "row-3")), QRegion());
}

TEST(Damage, MovedHiddenAndShownElementsDamageTheirOldAndNewPlaces) {
  Rows rows;
  TestWindow t(QSizeF(400, 200));
  t.set_root_render([&](Window&) { return rows.render(); });
  t.draw();
  // Takes the first frame's damage, which is the whole window, out of the way; otherwise it would
  // hide what the next change damages.
  t.window().take_damage();

  const QRect before = box(t, "row-0");
  rows.first_left = 100;
  t.window().request_frame();
  const QRegion moved = damage_of(t);
  // The row goes from x 0–200 to x 100–300, so the two boxes overlap and the damage is the single
  // strip x 0–300, y 0–20. Repainting only the new place would leave the old left part on screen.
  EXPECT_EQ(moved, QRegion(before) + QRegion(box(t, "row-0")));

  // Hiding the second row moves the three below it up; each repaints where it was and is.
  const QRect hidden = box(t, "row-1");
  // Read before the row is hidden, as box() answers for the latest frame. The last row starts at y
  // = 80 and ends up at y = 60.
  const QRect last_before = box(t, "row-4");
  rows.hidden = 1;
  t.window().request_frame();
  QRegion d = damage_of(t);
  EXPECT_TRUE(covers(d, hidden));
  EXPECT_TRUE(covers(d, last_before));
  EXPECT_TRUE(covers(d, box(t, "row-4")));
  EXPECT_FALSE(d.intersects(box(t, "row-0")));

  rows.hidden.reset();
  t.window().request_frame();
  d = damage_of(t);
  EXPECT_TRUE(covers(d, box(t, "row-1")));
  EXPECT_FALSE(d.intersects(box(t, "row-0")));
}

TEST(Damage, HoverOverlaysScrollAndAnimationsRepaintWhatTheyCover) {
  Rows rows;
  TestWindow t(QSizeF(400, 200));
  t.set_root_render([&](Window&) { return rows.render(); });
  t.draw();
  t.window().take_damage();

  t.hover("row-1");
  // hover() leaves its damage ready to be taken, so there is no request_frame() or damage_of()
  // here.
  EXPECT_EQ(t.window().take_damage(), QRegion(box(t, "row-1")));
  t.mouse_move_to(QPointF(390, 190));  // off every row
  EXPECT_EQ(t.window().take_damage(), QRegion(box(t, "row-1")));

  // An overlay damages its box and its shadow, opening and closing alike.
  rows.overlay = true;
  t.window().request_frame();
  const QRegion opened = damage_of(t);
  EXPECT_TRUE(covers(opened, box(t, "menu")));
  EXPECT_FALSE(opened.intersects(box(t, "row-0")));
  const QRect menu = box(t, "menu");
  rows.overlay = false;
  t.window().request_frame();
  // Closing must give the same region as opening, shadow included. If only the menu's box were
  // repainted, a rim of shadow would stay on the screen.
  EXPECT_EQ(damage_of(t), opened);
  EXPECT_TRUE(covers(opened, menu));
}

TEST(Damage, FocusStyleRepaintsTheFocusedElement) {
  FocusHandle handle;
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([&](Window&) {
    return div().size_full().bg(rgb(0x101010)).child(
        div().id("field").w(px(100)).h(px(24)).bg(rgb(0x303030)).track_focus(handle).focus_style(
            [](Style& s) { s.border_1().border_color(rgb(0x2060c0)); }));
  });
  t.draw();
  t.window().take_damage();
  // The test requests no frame itself: moving the focus has to bring about the repaint. The border
  // is drawn within the field's box, so the damage is that box and no more.
  handle.focus(t.window());
  EXPECT_EQ(damage_of(t), QRegion(box(t, "field")));
}

TEST(Damage, ScrollRepaintsTheViewportOnly) {
  ScrollHandle scroll;
  TestWindow t(QSizeF(300, 300));
  t.set_root_render([&](Window&) {
    Element list = div().id("list").flex().flex_col().w(px(200)).h(px(100)).overflow_y_scroll()
                       .overflow_x_hidden().track_scroll(scroll);
    for (int i = 0; i < 20; ++i) {
      // Twenty rows of 20 make 400 in a viewport of 100. Without flex_shrink_0() the rows could
      // shrink to fit, and there would be nothing to scroll.
      list.child(div().h(px(20)).flex_shrink_0().bg(rgb(i % 2 ? 0x303030 : 0x505050)).child(
          text("item " + std::to_string(i))));
    }
    return div().size_full().bg(rgb(0x101010)).child(std::move(list)).child(
        div().id("below").w(px(200)).h(px(50)).bg(rgb(0x808080)));
  });
  t.draw();
  t.window().take_damage();
  t.scroll("list", QPointF(0, -45));
  const QRegion d = t.window().take_damage();
  // Every row moves by 45, including those that lie outside the viewport, but the damage is cut to
  // the list's box and so stays off the element right below it.
  EXPECT_EQ(d, QRegion(box(t, "list")));
  EXPECT_FALSE(d.intersects(box(t, "below")));
}

TEST(Damage, AnAnimationDamagesItsElementUntilItEnds) {
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([&](Window&) {
    return div().size_full().bg(rgb(0x101010)).child(div().id("toast").w(px(80)).h(px(30)).bg(
        rgb(0xffffff)).with_animation("in", Animation{100ms, linear}, [](Element e, float p) {
      return std::move(e).opacity(p);
    }));
  });
  t.draw();
  t.window().take_damage();
  // The steps end at 40, 80 and 120 ms. The third passes the 100 ms end and must still repaint,
  // because the opacity goes from 0.8 to its final 1.
  for (int i = 0; i < 3; ++i) {
    t.advance(40ms);
    EXPECT_EQ(t.window().take_damage(), QRegion(box(t, "toast"))) << "step " << i;
  }
  t.advance(40ms);
  EXPECT_FALSE(t.window().animating());
  t.window().request_frame();
  EXPECT_TRUE(damage_of(t).isEmpty());
}

TEST(Damage, CanvasesRepaintAsTheirKeysSay) {
  std::optional<std::uint64_t> key;
  float overhang = 0;
  std::vector<QRectF> changed;
  int paints = 0;
  TestWindow t(QSizeF(200, 200));
  t.set_root_render([&](Window&) {
    Element c = canvas([](QRectF, Window&) {},
                       [&](QRectF b, QPainter& p, Window&) {
                         ++paints;
                         // Past its bounds on purpose: the painter keeps it inside them.
                         p.fillRect(b.adjusted(-20, -20, 20, 20), Qt::red);
                       })
                    .id("canvas")
                    .absolute()
                    .left(px(50))
                    .top(px(50))
                    .w(px(100))
                    .h(px(100));
    // Without a value no key is set at all, which is a different case from a key that stays the
    // same: the canvas then repaints on every frame.
    if (key) c.paint_key(*key, changed);
    c.paint_overhang(overhang);
    return div().size_full().bg(rgb(0x101010)).child(std::move(c));
  });
  const QRect bounds(50, 50, 100, 100);
  t.draw();
  t.window().take_damage();

  t.window().request_frame();
  EXPECT_EQ(damage_of(t), QRegion(bounds)) << "without a key, every frame";

  key = 1;
  t.window().request_frame();
  // Drops the damage of the frame in which the key first appears; only the next frame compares one
  // key with an equal one.
  damage_of(t);
  t.window().request_frame();
  EXPECT_TRUE(damage_of(t).isEmpty()) << "the same key";

  key = 2;
  changed = {QRectF(0, 10, 100, 20), QRectF(0, 90, 100, 20)};  // the second reaches outside
  t.window().request_frame();
  // The changed rectangles are relative to the canvas at (50, 50). The first becomes y 60–80. The
  // second would be y 140–160 but is cut at the canvas's bottom edge of 150, which leaves a height
  // of 10.
  EXPECT_EQ(damage_of(t), QRegion(50, 60, 100, 20) + QRegion(50, 140, 100, 10));

  // Painting is clipped to the bounds, whatever the canvas draws.
  QImage im = t.render_image();
  // The fill reaches out to x = 30, so x = 45 would be red without the clip. Setting the alpha
  // bits on the pixel makes the comparison one of colour only.
  EXPECT_EQ(im.pixel(45, 100) | 0xff000000u, qRgb(0x10, 0x10, 0x10));
  EXPECT_EQ(im.pixel(100, 100) | 0xff000000u, qRgb(255, 0, 0));
  EXPECT_GT(paints, 0);

  // An overhang widens both the clip and the damage.
  overhang = 5;
  t.window().request_frame();
  // The key is still 2 and the changed rectangles are still set, yet the whole widened box is
  // damaged: a new overhang counts as a change of the whole canvas, from 45 to 155 each way.
  EXPECT_EQ(damage_of(t), QRegion(bounds.adjusted(-5, -5, 5, 5)));
  im = t.render_image();
  EXPECT_EQ(im.pixel(46, 100) | 0xff000000u, qRgb(255, 0, 0));
  EXPECT_EQ(im.pixel(44, 100) | 0xff000000u, qRgb(0x10, 0x10, 0x10));
}

TEST(Damage, ASettledKeySeesWhatLaterSiblingsReportedInTheirPrepaint) {
  // A highlight behind a row that reports where its item is: the highlight's key is known only
  // after the row's prepaint, which runs after the highlight's own.
  auto reported = std::make_shared<QRectF>();
  // The render function copies this value into the item's prepaint, so a change takes effect with
  // the next frame rendered.
  float item_left = 10;
  TestWindow t(QSizeF(200, 100));
  t.set_root_render([&](Window&) {
    return div()
        .size_full()
        .child(
            canvas(
                [](QRectF, Window&) { return 0; },
                [reported](QRectF, int, QPainter& p, Window&) { p.fillRect(*reported, Qt::red); })
                .id("highlight")
                .absolute()
                .inset(px(0))
                .settled_paint_key<int>([reported](int, Window&) -> std::optional<std::uint64_t> {
                  return PaintKey().add(*reported).value();
                }))
        .child(canvas(
                   [reported, item_left](QRectF b, Window&) {
                     *reported = QRectF(b.left() + item_left, b.top(), 20, 20);
                   },
                   [](QRectF, QPainter&, Window&) {})
                   .id("item")
                   .paint_key(1)
                   .w(px(200))
                   .h(px(20)));
  });
  t.draw();
  t.window().take_damage();
  t.window().request_frame();
  EXPECT_TRUE(damage_of(t).isEmpty()) << "the item stayed";
  // The item keeps its key and its bounds, so it causes no damage itself. What changes is the
  // reported rectangle, from left 10 to left 50. A key computed in the highlight's own prepaint
  // would still see 10 and miss the move.
  item_left = 50;
  t.window().request_frame();
  EXPECT_EQ(damage_of(t), QRegion(0, 0, 200, 100)) << "the highlight repaints when it moved";
}

TEST(Damage, ARepaintPaintsNothingOutsideTheDamage) {
  Rows rows;
  int canvas_paints = 0;
  TestWindow t(QSizeF(400, 200));
  t.set_root_render([&](Window&) {
    return div().size_full().flex().child(rows.render()).child(
        canvas([](QRectF, Window&) {}, [&](QRectF, QPainter&, Window&) { ++canvas_paints; })
            .paint_key(7)
            .w(px(100))
            .h(px(100)));
  });
  QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
  // The image starts with undefined pixels. The first call has the whole window as damage and
  // fills it, which also accounts for the one canvas paint expected next.
  t.repaint_damage(image);
  ASSERT_EQ(canvas_paints, 1);
  rows.labels[2] = "changed";
  t.window().request_frame();
  const QRegion damage = t.repaint_damage(image);
  EXPECT_FALSE(damage.isEmpty());
  EXPECT_EQ(canvas_paints, 1) << "the canvas lies outside the damage";
}

TEST(Damage, DebugTreeRecordsEachFramesDamage) {
  const std::string path = testing::TempDir() + "korvo_damage_tree.jsonl";
  // Removes what an earlier run may have left, so that the two lines counted below can only come
  // from this one.
  std::remove(path.c_str());
  Rows rows;
  TestWindow t(QSizeF(300, 200));
  t.window().set_debug_tree_path(path);
  t.set_root_render([&](Window&) { return rows.render(); });
  t.draw();
  rows.colours[0] = rgb(0x00ff00);
  t.window().request_frame();
  t.draw();
  t.window().set_debug_tree_path("");
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::vector<std::string> lines;
  // fgets() splits a line that does not fit, so a frame's record of 65535 characters or more would
  // be counted as more than one.
  char buf[65536];
  while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
  std::fclose(f);
  ASSERT_EQ(lines.size(), 2u);
  // The second frame differs from the first only in the top row's colour, so its record lists that
  // row's box alone.
  EXPECT_NE(lines[1].find(R"("damage":[[0,0,200,20]])"), std::string::npos) << lines[1];
}

// The scripted frames of a small view: each step changes something, the window repaints only its
// damage onto the pixels it kept, and the result must equal a repaint of everything.
TEST(Damage, RepaintingTheDamageGivesThePixelsOfAWholeRepaint) {
  // At 1.5 the edges no longer all fall on whole device pixels: a 15-high line takes 22.5 of them.
  // Damage rounded the wrong way would leave a stale or half-blended edge there.
  for (double dpr : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(dpr);
    Rows rows;
    ScrollHandle scroll;
    std::string status = "ready";
    TestWindow t(QSizeF(320, 240));
    t.set_device_pixel_ratio(dpr);
    t.set_root_render([&](Window&) {
      Element list = div().id("scroller").w(px(120)).h(px(60)).overflow_y_scroll().track_scroll(
          scroll).flex().flex_col();
      for (int i = 0; i < 12; ++i) {
        list.child(div().h(px(15)).flex_shrink_0().bg(rgb(i % 2 ? 0x334455 : 0x223344)).child(
            text("line " + std::to_string(i)).text_size(px(11)).italic()));
      }
      return div().size_full().flex().gap(px(4)).bg(rgb(0x0a0a0a)).child(rows.render()).child(
          div().flex().flex_col().gap(px(3)).child(std::move(list)).child(
              div().id("status").px(px(3)).rounded(px(4)).bg(rgb(0x405060)).text_size(px(13))
                  .child(text(status))));
    });
    // This is the only full paint `kept` gets. From here on it is patched with damage alone, so an
    // area missed in one step stays wrong in the steps that follow.
    QImage kept = t.render_image(dpr);

    // The steps build on each other: the overlay opened in the fourth is still up while the list
    // scrolls, the status changes and the first row moves. The fractional 23.5 and 12.25 put edges
    // between pixels, for example at 18.375 when the ratio is 1.5.
    const std::vector<std::function<void()>> steps = {
        [&] { rows.colours[1] = rgb(0x884422); },
        [&] { rows.labels[0] = "renamed row"; },
        [&] { t.hover("row-2"); },
        [&] { rows.overlay = true; },
        [&] { t.scroll("scroller", QPointF(0, -23.5)); },
        [&] { status = "busy…"; },
        [&] { rows.first_left = 12.25f; },
        [&] { rows.overlay = false; },
        [&] { t.mouse_move_to(QPointF(310, 230)); },
        [&] { rows.hidden = 3; },
    };
    // Added up over the ten steps and held below 0.5 × 320 × 240 × 10 / 2 = 192000, the area of
    // two and a half windows. Without this limit, damaging everything each time would pass the
    // pixel comparison.
    double painted_area = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      steps[i]();
      t.window().request_frame();
      for (const QRect& r : t.repaint_damage(kept)) painted_area += r.width() * r.height();
      const QImage whole = t.paint_whole(dpr);
      // Stops at the first step that differs, since the wrong pixels would carry over and make
      // later steps fail for the same cause.
      ASSERT_EQ(kept, whole) << "first different pixel at " << first_different_pixel(kept, whole);
    }
    // The steps touch small parts: far less than a window each.
    EXPECT_LT(painted_area, 0.5 * 320 * 240 * static_cast<double>(steps.size()) / 2);
  }
}

}  // namespace
}  // namespace korvo_ui
