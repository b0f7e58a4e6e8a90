// korvo_ui/harness.h — a headless window for tests: renders a view at a given size and at an
// injected time, answers "bounds of element id X", sends pointer, wheel, key and IME events to
// an element id or a point, and renders to a QImage. After each event it draws the frame the
// event asked for, as a real window would before the next event.
//   TestWindow t(QSizeF(400, 300));
//   t.set_root_render([&](Window&) { return my_view(); });
//   t.draw();  t.click("korvo-ok");  EXPECT_EQ(t.bounds("korvo-ok")->width(), 80);
#pragma once

#include "korvo_ui/window.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvo_ui {

class TestWindow : public WindowPlatform {
 public:
  explicit TestWindow(QSizeF size);
  ~TestWindow() override;

  App& app() { return *app_; }
  Window& window() { return *window_; }
  FakeClock& clock() { return clock_; }

  template <class V>
  void set_root(Entity<V> view) {
    window_->set_root(std::move(view));
  }
  void set_root_render(std::function<Element(Window&)> f) {
    window_->set_root_render(std::move(f));
  }

  // One frame at the current time.
  void draw() { window_->draw(nullptr); }
  // Moves the clock, runs the timers that came due, and draws when a frame was asked for.
  void advance(Duration d);
  // Draws a frame into an image of the window's size at `dpr` device pixels per logical pixel.
  QImage render_image(double dpr = 1.0, QColor clear = Qt::transparent);

  std::optional<QRectF> bounds(std::string_view id) const { return window_->bounds_of(id); }
  std::optional<std::string> text(std::string_view id) const { return window_->text_of(id); }
  // The centre of an element's bounds (0, 0 when it is not rendered).
  QPointF center_of(std::string_view id) const;

  // Pointer events at an element's centre or at a point.
  void click(std::string_view id, MouseButton b = MouseButton::Left, Modifiers m = {});
  void click_at(QPointF p, MouseButton b = MouseButton::Left, Modifiers m = {});
  void mouse_down_at(QPointF p, MouseButton b = MouseButton::Left, Modifiers m = {});
  void mouse_up_at(QPointF p, MouseButton b = MouseButton::Left, Modifiers m = {});
  void mouse_move_to(QPointF p, std::optional<MouseButton> held = std::nullopt);
  void hover(std::string_view id) { mouse_move_to(center_of(id)); }
  // A pixel scroll (positive y moves towards the content's start, as Qt reports it).
  void scroll_at(QPointF p, QPointF pixels);
  void scroll(std::string_view id, QPointF pixels) { scroll_at(center_of(id), pixels); }
  // A key press described as a binding chord ("cmd-shift-k", "enter"), after the Linux mapping.
  bool key(std::string_view chord);
  void ime(const ImeEvent& e);

  // What the window asked of its platform.
  int redraw_requests() const { return redraw_requests_; }
  CursorStyle cursor() const { return cursor_; }
  int window_moves() const { return moves_; }
  QWidget* native_host() { return &native_host_; }
  std::optional<QRectF> floating_tooltip() const { return floating_tooltip_; }

  void request_redraw() override { ++redraw_requests_; }
  void set_cursor(CursorStyle c) override { cursor_ = c; }
  void start_move() override { ++moves_; }
  QWidget* native_parent() override { return &native_host_; }
  void show_floating_tooltip(std::optional<QRectF> b) override { floating_tooltip_ = b; }

 private:
  void settle();

  FakeClock clock_;
  std::unique_ptr<App> app_;
  QWidget native_host_;
  std::unique_ptr<Window> window_;
  int redraw_requests_ = 0;
  CursorStyle cursor_ = CursorStyle::Arrow;
  int moves_ = 0;
  std::optional<QRectF> floating_tooltip_;
};

}  // namespace korvo_ui
