// korvo_ui/harness.h — a headless window for tests: renders a view at a given size and at an
// injected time, answers "bounds of element id X", sends pointer, wheel, key and IME events to
// an element id or a point, and renders to a QImage. After each event it draws the frame the
// event asked for, as a real window would before the next event. A context menu is held open
// until the test picks from it or dismisses it.
//   TestWindow t(QSizeF(400, 300));
//   t.set_root_render([&](Window&) { return my_view(); });
//   t.draw();  t.click("korvo-ok");  EXPECT_EQ(t.bounds("korvo-ok")->width(), 80);
// Several windows of one app share it:
//   FakeClock clock;  App app(&clock);  TestWindow a(app, size), b(app, size);
#pragma once

#include "korvo_ui/window.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_ui {

class TestWindow : public WindowPlatform {
 public:
  // A window with an App of its own, driven by clock().
  explicit TestWindow(QSizeF size);
  // A window of `app`, which must outlive it. Its time is the clock `app` was built with: drive
  // that clock and app.run_due_tasks() instead of clock() and advance(), which belong to the
  // window's own App.
  TestWindow(App& app, QSizeF size);
  ~TestWindow() override;

  App& app() { return *app_; }
  Window& window() { return *window_; }
  FakeClock& clock() {
    assert(owned_app_ && "a window of a shared App runs on that App's clock");
    return clock_;
  }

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
  // As a window on screen does: builds the frames that are due (if any) and repaints into `image`,
  // which holds the pixels of the frames before, only what the frames since then damaged. The
  // damage repainted is returned. `image` must have the window's size at its pixel ratio.
  QRegion repaint_damage(QImage& image);
  // The frame built last, painted whole into a new image like render_image's, without building.
  QImage paint_whole(double dpr = 1.0, QColor clear = Qt::transparent);
  // What the frames built since the last paint damaged (logical pixels).
  const QRegion& damage() const { return window_->damage(); }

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
  int minimize_calls() const { return minimize_calls_; }
  int zoom_calls() const { return zoom_calls_; }
  int close_calls() const { return close_calls_; }
  int activate_calls() const { return activate_calls_; }
  const std::vector<Menu>& installed_menus() const { return installed_menus_; }
  int menu_installs() const { return menu_installs_; }
  // The context menu open now (with the entries inserted since it was shown), or null.
  const ContextMenu* context_menu() const { return context_menu_ ? &*context_menu_ : nullptr; }
  int context_menus_shown() const { return context_menus_shown_; }

  // The user's side of the open context menu. pick_context_item chooses the first item labelled
  // `label`, depth first through submenus: on_pick with its tag, then on_close. False, and
  // nothing called, when no menu is open or it has no such item. dismiss_context_menu closes the
  // menu without a choice (on_close only); nothing happens when none is open.
  bool pick_context_item(std::string_view label);
  void dismiss_context_menu();

  // The desktop's side: stores the state and tells the window, as a real window manager would.
  void set_placement(Placement p);
  void set_active(bool active);

  void request_redraw() override { ++redraw_requests_; }
  void set_cursor(CursorStyle c) override { cursor_ = c; }
  void start_move() override { ++moves_; }
  QWidget* native_parent() override { return &native_host_; }
  double device_pixel_ratio() const override { return device_pixel_ratio_; }
  // The ratio the window measures its damage at (render_image and repaint_damage paint at it).
  void set_device_pixel_ratio(double dpr) { device_pixel_ratio_ = dpr; }
  void show_floating_tooltip(std::optional<QRectF> b) override { floating_tooltip_ = b; }
  Placement placement() const override { return placement_; }
  bool is_active() const override { return active_; }
  void minimize() override { ++minimize_calls_; }
  void toggle_zoom() override { ++zoom_calls_; }
  void close_window() override { ++close_calls_; }
  void activate() override { ++activate_calls_; }
  void set_geometry(QRectF bounds, WindowState state) override;
  void install_menus(const std::vector<Menu>& menus) override;
  // Held open as a menu on screen is: a menu open before gets its on_close first.
  void show_context_menu(ContextMenu menu) override;
  bool insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) override;

 private:
  void settle();
  // Closes the open menu (on_close) when it is still the `shown`th one shown.
  void close_context_menu(int shown);

  FakeClock clock_;
  std::unique_ptr<App> owned_app_;  // null for a window of a shared App
  App* app_;
  QWidget native_host_;
  int redraw_requests_ = 0;
  CursorStyle cursor_ = CursorStyle::Arrow;
  int moves_ = 0;
  std::optional<QRectF> floating_tooltip_;
  Placement placement_;
  bool active_ = false;
  int minimize_calls_ = 0;
  int zoom_calls_ = 0;
  int close_calls_ = 0;
  int activate_calls_ = 0;
  std::vector<Menu> installed_menus_;
  int menu_installs_ = 0;
  std::optional<ContextMenu> context_menu_;
  int context_menus_shown_ = 0;
  double device_pixel_ratio_ = 1.0;
  // Last: the window calls this platform while it is constructed (the app hands it its menus),
  // so every other member must exist by then.
  std::unique_ptr<Window> window_;
};

// Where two images of one size first differ, as "x,y", or "none".
std::string first_different_pixel(const QImage& a, const QImage& b);

}  // namespace korvo_ui
