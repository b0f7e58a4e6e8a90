// korvo_ui/harness.cpp — the headless test window.
#include "korvo_ui/harness.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <utility>

namespace korvo_ui {
namespace {

// The tag of the first item labelled `label`, depth first.
std::optional<std::uint64_t> tag_of(const std::vector<ContextMenuEntry>& entries,
                                    std::string_view label) {
  for (const ContextMenuEntry& e : entries) {
    if (const auto* item = std::get_if<ContextItem>(&e.kind)) {
      if (item->label == label) return item->tag;
    } else if (const auto* sub = std::get_if<ContextSubmenu>(&e.kind)) {
      // A submenu without the label yields nullopt, so the loop goes on to the entries after it.
      // With a submenu holding "Copy" ahead of a top-level "Copy", the nested one's tag is
      // returned.
      if (auto tag = tag_of(sub->entries, label)) return tag;
    }
  }
  return std::nullopt;
}

}  // namespace

// Members initialize in declaration order: clock_ before the App that keeps its address, and app_
// before the Window built from it.
TestWindow::TestWindow(QSizeF size)
    : owned_app_(std::make_unique<App>(&clock_)),
      app_(owned_app_.get()),
      window_(std::make_unique<Window>(*app_, size, this)) {
  native_host_.resize(size.toSize());
}

TestWindow::TestWindow(App& app, QSizeF size)
    : app_(&app), window_(std::make_unique<Window>(app, size, this)) {
  native_host_.resize(size.toSize());
}

// The window goes first because it refers to the App. For a shared App, owned_app_ is null and its
// reset does nothing.
TestWindow::~TestWindow() {
  window_.reset();
  owned_app_.reset();
}

void TestWindow::set_placement(Placement p) {
  placement_ = std::move(p);
  window_->placement_changed();
}

void TestWindow::set_active(bool active) {
  active_ = active;
  window_->activation_changed();
}

void TestWindow::set_geometry(QRectF bounds, WindowState state) {
  placement_.bounds = bounds;
  placement_.state = state;
  window_->placement_changed();
}

void TestWindow::install_menus(const std::vector<Menu>& menus) {
  installed_menus_ = menus;
  ++menu_installs_;
}

void TestWindow::show_context_menu(ContextMenu menu) {
  if (context_menu_) close_context_menu(context_menus_shown_);
  context_menu_ = std::move(menu);
  ++context_menus_shown_;
}

bool TestWindow::insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) {
  if (!context_menu_) return false;
  auto& entries = context_menu_->entries;
  // An index past the end appends: 10 with three entries becomes 3.
  index = std::min(index, entries.size());
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), entry);
  return true;
}

bool TestWindow::pick_context_item(std::string_view label) {
  if (!context_menu_) return false;
  const auto tag = tag_of(context_menu_->entries, label);
  if (!tag) return false;
  // Identifies the menu being picked from. If on_pick shows another, the count goes from 1 to 2,
  // and close_context_menu(1) below leaves the new menu open; the old one already had its on_close
  // in show_context_menu.
  const int shown = context_menus_shown_;
  // A copy: the pick may show another menu, which replaces this one while its callback runs.
  if (auto on_pick = context_menu_->on_pick) on_pick(*tag);
  close_context_menu(shown);
  settle();
  return true;
}

void TestWindow::dismiss_context_menu() {
  if (!context_menu_) return;
  close_context_menu(context_menus_shown_);
  settle();
}

void TestWindow::close_context_menu(int shown) {
  if (!context_menu_ || shown != context_menus_shown_) return;
  // The callback is moved out and the menu cleared before it runs, so on_close sees no open menu,
  // cannot be run twice for one menu, and may show a new one that stays open.
  auto on_close = std::move(context_menu_->on_close);
  context_menu_.reset();
  if (on_close) on_close();
}

// Stops at once while an animation runs, since that keeps asking for frames; those are drawn
// through advance().
void TestWindow::settle() {
  // A frame may ask for another (hover restyles after a layout change); a few suffice.
  for (int i = 0; i < 3 && window_->frame_requested() && !window_->animating(); ++i) draw();
}

void TestWindow::advance(Duration d) {
  assert(owned_app_ && "a window of a shared App runs on that App's clock");
  clock_.advance(d);
  app_->run_due_tasks();
  // At most one frame per call, however far the clock moved: a single 100 ms step skips the
  // animation states in between, while ten 10 ms steps can draw them.
  if (window_->frame_requested()) draw();
}

QImage TestWindow::render_image(double dpr, QColor clear) {
  device_pixel_ratio_ = dpr;
  // Builds even when no frame was requested, after the ratio is set so that the build sees it.
  window_->build();
  return paint_whole(dpr, clear);
}

QImage TestWindow::paint_whole(double dpr, QColor clear) {
  QSize px = (window_->size() * dpr).toSize();
  QImage image(px, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(clear);
  QPainter p(&image);
  window_->paint(p, QRegion(QRectF(QPointF(0, 0), window_->size()).toAlignedRect()));
  p.end();
  // The image already shows all damage so far, so it is dropped; the next repaint_damage covers
  // only what later frames change.
  window_->take_damage();
  return image;
}

QRegion TestWindow::repaint_damage(QImage& image) {
  device_pixel_ratio_ = image.devicePixelRatio();
  // A frame may ask for another (a hover restyles after the layout moved); build those too, but
  // not the endless next frames of a running animation, which come with the clock.
  for (int i = 0; i < 3 && window_->frame_requested(); ++i) {
    window_->build();
    if (window_->animating()) break;
  }
  // Taken once after the loop, so it covers every frame built above as well as damage left from
  // earlier ones.
  QRegion region = window_->take_damage();
  QPainter p(&image);
  window_->paint(p, region);
  p.end();
  return region;
}

QPointF TestWindow::center_of(std::string_view id) const {
  auto b = window_->bounds_of(id);
  return b ? b->center() : QPointF(0, 0);
}

void TestWindow::click(std::string_view id, MouseButton b, Modifiers m) {
  // The centre is looked up once, before the press; the release goes to the same point even if the
  // press moved the element.
  click_at(center_of(id), b, m);
}

void TestWindow::click_at(QPointF p, MouseButton b, Modifiers m) {
  mouse_down_at(p, b, m);
  mouse_up_at(p, b, m);
}

void TestWindow::mouse_down_at(QPointF p, MouseButton b, Modifiers m) {
  window_->mouse_down(p, b, m);
  settle();
}

void TestWindow::mouse_up_at(QPointF p, MouseButton b, Modifiers m) {
  window_->mouse_up(p, b, m);
  settle();
}

void TestWindow::mouse_move_to(QPointF p, std::optional<MouseButton> held) {
  window_->mouse_move(p, held, {});
  settle();
}

void TestWindow::scroll_at(QPointF p, QPointF pixels) {
  ScrollWheelEvent e;
  e.position = p;
  e.delta = pixels;
  e.precise = true;
  window_->scroll_wheel(e);
  settle();
}

bool TestWindow::key(std::string_view chord) {
  auto k = parse_keystroke(chord);
  if (!k) return false;
  KeyDownEvent e;
  e.keystroke.modifiers = k->modifiers;
  e.keystroke.key = k->key;
  // Only a one-byte key without Ctrl or Alt types text: "a" gives "a", while "enter" and "ctrl-a"
  // leave it empty.
  if (k->key.size() == 1 && !k->modifiers.control && !k->modifiers.alt) e.text = k->key;
  bool taken = window_->key_down(e);
  settle();
  return taken;
}

void TestWindow::ime(const ImeEvent& e) {
  window_->ime(e);
  settle();
}

// Scans row by row, so differences at (5,2) and (1,3) give "5,2". The bounds come from `a` alone,
// hence the need for equal sizes.
std::string first_different_pixel(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "none";
}

}  // namespace korvo_ui
