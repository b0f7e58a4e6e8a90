// korvo_ui/window_host.h — puts a Window on screen: one QWidget painted with QPainter (device
// pixel ratio aware) that builds each frame as soon as one is asked for (never inside Qt's paint
// event), repaints and flushes only the damage it reports, turns Qt's input into the window's
// events, places native children, shows floating tooltips above them and native context menus at
// the pointer, and carries title, minimum size, system moves, placement and activation. Those
// belong to its top-level widget: the host itself, or the MainWindow whose central widget it is
// (which also shows the app's menus).
//   WindowHost host(app, QSize(1200, 800));
//   host.window().set_root(root_view);  host.show();
#pragma once

#include "korvo_ui/window.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

namespace korvo_ui {

class WindowHost final : public QWidget, public WindowPlatform {
 public:
  WindowHost(App& app, QSize size, QWidget* parent = nullptr);
  ~WindowHost() override;

  Window& window() { return *window_; }

  // WindowPlatform.
  void request_redraw() override;
  void draw_requested_now() override;
  void set_cursor(CursorStyle c) override;
  void set_title(const std::string& title) override;
  void set_minimum_size(QSizeF s) override;
  void start_move() override;
  QWidget* native_parent() override { return this; }
  double device_pixel_ratio() const override { return devicePixelRatioF(); }
  void ime_update() override;
  void show_floating_tooltip(std::optional<QRectF> bounds) override;
  Placement placement() const override;
  bool is_active() const override;
  void minimize() override;
  void toggle_zoom() override;
  void close_window() override;
  void activate() override;
  void set_geometry(QRectF bounds, WindowState state) override;
  // Forwarded to the MainWindow holding this host; a bare host has no menu bar.
  void install_menus(const std::vector<Menu>& menus) override;
  // A QMenu child of this host, popped up (never run modally) once control is back in the event
  // loop, and deleted after it closes. A menu still open when the host goes is dropped without
  // calling back.
  void show_context_menu(ContextMenu menu) override;
  bool insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
  void leaveEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  class TooltipPopup;
  struct OpenContextMenu;
  // Builds the frame that was asked for and asks Qt to repaint its damage.
  // Builds a requested frame, then paints its damage at once (`paint_now`) or in Qt's next
  // update.
  void build_frame(bool paint_now = false);
  // Asks Qt to repaint what the window reports damaged, and paces a running animation.
  void flush_damage(bool paint_now);
  // Follows the top-level widget, which changes when the host is put into another window.
  void watch_top_level();
  void on_top_level_event(const QEvent& e);
  // Hides and deletes the menu, then runs its on_close; once per menu.
  void close_context_menu(std::shared_ptr<OpenContextMenu> open);

  std::unique_ptr<Window> window_;
  std::unique_ptr<TooltipPopup> tooltip_;
  // The context menu pending or open: its only owner, so the QMenu's callbacks, which hold it
  // weakly, do nothing once it closed or the host dropped it.
  std::shared_ptr<OpenContextMenu> context_menu_;
  bool build_posted_ = false;
  bool building_ = false;  // inside build_frame()
  bool animation_tick_pending_ = false;
  QPointer<QWidget> watched_top_level_;  // an ancestor, filtered; null while the host is top-level
};

}  // namespace korvo_ui
