// korvo_ui/window_host.cpp — Qt events in, QPainter frames out.
#include "korvo_ui/window_host.h"

#include "korvo_ui/internal/context_menu_qt.h"
#include "korvo_ui/internal/screen_id.h"
#include "korvo_ui/main_window.h"
#include "korvo_ui/paint.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace korvo_ui {
namespace {

// Frames while animating come at most this often (a little above 60 Hz).
constexpr int kAnimationFrameMs = 15;

std::optional<MouseButton> button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    case Qt::BackButton:
      return MouseButton::Back;
    case Qt::ForwardButton:
      return MouseButton::Forward;
    default:
      return std::nullopt;
  }
}

std::optional<MouseButton> held_of(Qt::MouseButtons b) {
  if (b & Qt::LeftButton) return MouseButton::Left;
  if (b & Qt::RightButton) return MouseButton::Right;
  if (b & Qt::MiddleButton) return MouseButton::Middle;
  return std::nullopt;
}

Modifiers modifiers_of(Qt::KeyboardModifiers m) {
  return Modifiers{(m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0,
                   (m & Qt::ShiftModifier) != 0, (m & Qt::MetaModifier) != 0};
}

Qt::CursorShape shape_of(CursorStyle c) {
  switch (c) {
    case CursorStyle::Arrow:
      return Qt::ArrowCursor;
    case CursorStyle::Pointer:
      return Qt::PointingHandCursor;
    case CursorStyle::Text:
      return Qt::IBeamCursor;
    case CursorStyle::ResizeLeftRight:
      return Qt::SizeHorCursor;
    case CursorStyle::ResizeUpDown:
      return Qt::SizeVerCursor;
    case CursorStyle::Grab:
      return Qt::OpenHandCursor;
    case CursorStyle::Grabbing:
      return Qt::ClosedHandCursor;
    case CursorStyle::NotAllowed:
      return Qt::ForbiddenCursor;
    case CursorStyle::Crosshair:
      return Qt::CrossCursor;
  }
  return Qt::ArrowCursor;
}

ExternalPaths paths_of(const QMimeData* m) {
  ExternalPaths out;
  for (const QUrl& u : m->urls()) {
    if (u.isLocalFile()) out.paths.emplace_back(u.toLocalFile().toStdString());
  }
  return out;
}

}  // namespace

// A context menu from show_context_menu until it closes.
struct WindowHost::OpenContextMenu {
  ContextMenu menu;                         // its entries match `qmenu`'s actions one to one
  QMenu* qmenu = nullptr;                   // a child of the host, deleted later once closed
  std::function<void(std::uint64_t)> pick;  // what every item of `qmenu` calls
  bool picked = false;
  bool closed = false;
};

// A tool-tip window that paints the host's tooltip layer, so it floats above native children.
class WindowHost::TooltipPopup final : public QWidget {
 public:
  explicit TooltipPopup(WindowHost& host)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), host_(host) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  void show_at(QRectF bounds) {
    bounds_ = bounds;
    setGeometry(QRect(host_.mapToGlobal(bounds.topLeft().toPoint()), bounds.size().toSize()));
    if (isHidden()) show();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.translate(-bounds_.topLeft());
    // The whole frame would be wasteful; the tooltip layer is the last one painted, and the
    // painter clips to this small widget.
    paint_frame(const_cast<internal::Frame&>(host_.window().frame()), p, host_.window());
  }

 private:
  WindowHost& host_;
  QRectF bounds_;
};

WindowHost::WindowHost(App& app, QSize size, QWidget* parent) : QWidget(parent) {
  resize(size);
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  window_ = std::make_unique<Window>(app, QSizeF(size), this);
  watch_top_level();
}

WindowHost::~WindowHost() {
  if (watched_top_level_) watched_top_level_->removeEventFilter(this);
  // Dropped before its QMenu goes, so that nothing the QMenu sends on its way out calls back.
  if (context_menu_) {
    QMenu* qmenu = context_menu_->qmenu;
    context_menu_.reset();
    delete qmenu;
  }
  tooltip_.reset();
  window_.reset();
}

void WindowHost::request_redraw() {
  // A frame that asks for the next one while it is built (an animation) comes back after the
  // animation interval; any other request is built once the events queued before it are handled.
  if (building_) return;
  if (build_posted_) return;
  build_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        build_posted_ = false;
        build_frame();
      },
      Qt::QueuedConnection);
}

void WindowHost::draw_requested_now() {
  // A request made while a frame is built is that frame's own (an animation asking for the
  // next): it comes after the animation interval.
  if (building_) return;
  build_frame(true);
}

void WindowHost::build_frame(bool paint_now) {
  if (!window_->frame_requested()) return;  // built meanwhile (a direct draw)
  building_ = true;
  window_->build();
  building_ = false;
  flush_damage(paint_now);
}

void WindowHost::flush_damage(bool paint_now) {
  const QRegion damage = window_->take_damage();
  // repaint() paints and flushes before it returns; update() waits for Qt's next update request.
  if (!damage.isEmpty()) {
    if (paint_now) {
      repaint(damage);
    } else {
      update(damage);
    }
  }
  if (window_->frame_requested() && !animation_tick_pending_) {
    animation_tick_pending_ = true;
    QTimer::singleShot(kAnimationFrameMs, this, [this] {
      animation_tick_pending_ = false;
      request_redraw();
    });
  }
}

void WindowHost::set_cursor(CursorStyle c) {
  if (cursor().shape() != shape_of(c)) setCursor(shape_of(c));
}

void WindowHost::set_title(const std::string& title) {
  QWidget::window()->setWindowTitle(QString::fromStdString(title));
}

// On the top-level widget, so that the window manager's size hints carry exactly this size.
void WindowHost::set_minimum_size(QSizeF s) { QWidget::window()->setMinimumSize(s.toSize()); }

void WindowHost::start_move() {
  if (QWindow* w = QWidget::window()->windowHandle()) w->startSystemMove();
}

void WindowHost::ime_update() {
  setAttribute(Qt::WA_InputMethodEnabled, window_->has_ime_target());
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

void WindowHost::show_floating_tooltip(std::optional<QRectF> bounds) {
  if (!bounds) {
    if (tooltip_) tooltip_->hide();
    return;
  }
  if (!tooltip_) tooltip_ = std::make_unique<TooltipPopup>(*this);
  tooltip_->show_at(*bounds);
}

Placement WindowHost::placement() const {
  const QWidget* top = QWidget::window();
  Placement p;
  p.bounds = QRectF(top->geometry());
  Qt::WindowStates state = top->windowState();
  if (state & Qt::WindowFullScreen) {
    p.state = WindowState::FullScreen;
  } else if (state & Qt::WindowMaximized) {
    p.state = WindowState::Maximized;
  }
  if (const QScreen* screen = top->screen()) p.display = internal::screen_id(*screen);
  return p;
}

bool WindowHost::is_active() const { return QWidget::window()->isActiveWindow(); }

void WindowHost::minimize() { QWidget::window()->showMinimized(); }

void WindowHost::toggle_zoom() {
  QWidget* top = QWidget::window();
  if (top->isMaximized()) {
    top->showNormal();
  } else {
    top->showMaximized();
  }
}

void WindowHost::close_window() { QWidget::window()->close(); }

void WindowHost::activate() {
  QWidget* top = QWidget::window();
  top->raise();
  top->activateWindow();
}

void WindowHost::set_geometry(QRectF bounds, WindowState state) {
  QWidget* top = QWidget::window();
  constexpr Qt::WindowStates kZoom = Qt::WindowMaximized | Qt::WindowFullScreen;
  Qt::WindowStates kept = top->windowState() & ~kZoom;
  // Geometry set while unzoomed is what the window returns to from a maximised or full-screen
  // state, as it would after the user's own restore.
  top->setWindowState(kept);
  top->setGeometry(bounds.toRect());
  if (state == WindowState::Maximized) top->setWindowState(kept | Qt::WindowMaximized);
  if (state == WindowState::FullScreen) top->setWindowState(kept | Qt::WindowFullScreen);
}

void WindowHost::install_menus(const std::vector<Menu>& menus) {
  if (auto* main = dynamic_cast<MainWindow*>(QWidget::window())) main->install_menus(menus);
}

void WindowHost::show_context_menu(ContextMenu menu) {
  if (context_menu_) close_context_menu(context_menu_);
  auto open = std::make_shared<OpenContextMenu>();
  const std::weak_ptr<OpenContextMenu> weak = open;
  open->menu = std::move(menu);
  open->qmenu = new QMenu(this);
  internal::colour_context_menu(*open->qmenu, open->menu.dark);
  open->pick = [weak](std::uint64_t tag) {
    const auto live = weak.lock();
    if (!live || live->picked || live->closed) return;
    live->picked = true;
    if (live->menu.on_pick) live->menu.on_pick(tag);
  };
  for (const ContextMenuEntry& e : open->menu.entries) {
    open->qmenu->addAction(internal::context_menu_action(*open->qmenu, e, open->pick));
  }
  // Qt hides a menu before it triggers the chosen item, so the close waits one turn for the pick.
  connect(open->qmenu, &QMenu::aboutToHide, open->qmenu, [this, weak, qmenu = open->qmenu] {
    QMetaObject::invokeMethod(
        qmenu,
        [this, weak] {
          if (auto live = weak.lock()) close_context_menu(std::move(live));
        },
        Qt::QueuedConnection);
  });
  // The press that asked for the menu is handled to its end first; a newer menu asked for in the
  // meantime closes this one, which then never shows.
  QTimer::singleShot(0, open->qmenu, [weak] {
    const auto live = weak.lock();
    if (live && !live->closed) live->qmenu->popup(QCursor::pos());
  });
  context_menu_ = std::move(open);
}

bool WindowHost::insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) {
  if (!context_menu_) return false;
  OpenContextMenu& open = *context_menu_;
  index = std::min(index, open.menu.entries.size());
  const QList<QAction*> actions = open.qmenu->actions();
  QAction* before = index < static_cast<std::size_t>(actions.size()) ? actions[index] : nullptr;
  open.qmenu->insertAction(before, internal::context_menu_action(*open.qmenu, entry, open.pick));
  open.menu.entries.insert(open.menu.entries.begin() + static_cast<std::ptrdiff_t>(index), entry);
  return true;
}

void WindowHost::close_context_menu(std::shared_ptr<OpenContextMenu> open) {
  if (open->closed) return;
  open->closed = true;
  if (context_menu_ == open) context_menu_.reset();
  open->qmenu->hide();
  open->qmenu->deleteLater();
  if (auto on_close = std::move(open->menu.on_close)) on_close();
}

void WindowHost::watch_top_level() {
  // A top-level host sees its own events in event().
  QWidget* top = isWindow() ? nullptr : QWidget::window();
  if (top == watched_top_level_) return;
  if (watched_top_level_) watched_top_level_->removeEventFilter(this);
  watched_top_level_ = top;
  if (top) top->installEventFilter(this);
}

void WindowHost::on_top_level_event(const QEvent& e) {
  // Events can arrive while the Window is being made or dropped.
  if (!window_) return;
  switch (e.type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
      window_->placement_changed();
      break;
    case QEvent::ActivationChange:
      window_->activation_changed();
      break;
    default:
      break;
  }
}

bool WindowHost::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watched_top_level_) on_top_level_event(*e);
  return QWidget::eventFilter(watched, e);
}

bool WindowHost::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) watch_top_level();
  if (isWindow()) on_top_level_event(*e);
  // Tab belongs to the views (focus chain, indent), not to Qt's widget focus chain.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::event(e);
}

void WindowHost::paintEvent(QPaintEvent* e) {
  // Qt asks for pixels it lost (the first show, a resize, an expose): they come from the frame
  // built last, and a frame that is due is built after this paint, never in it. A build runs the
  // views, which may make a web view in this window or adopt one, and a texture-based child that
  // arrives while Qt paints switches the top level to GPU composition: Qt replaces the backing
  // store that this paint and its own flush after it still draw into (the painter crashed).
  if (window_->frame_number() == 0) window_->request_frame();
  const QRegion& region = e->region();
  QPainter p(this);
  p.fillRect(region.boundingRect(), Qt::black);
  window_->paint(p, region);
  if (window_->frame_number() > 0) window_->app().frame_shown();
}

void WindowHost::resizeEvent(QResizeEvent*) { window_->resize(QSizeF(size())); }

void WindowHost::mousePressEvent(QMouseEvent* e) {
  if (auto b = button_of(e->button())) {
    window_->mouse_down(e->position(), *b, modifiers_of(e->modifiers()));
  }
}

// The window counts clicks itself (with its clock), so a double click is one more press.
void WindowHost::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void WindowHost::mouseReleaseEvent(QMouseEvent* e) {
  if (auto b = button_of(e->button())) {
    window_->mouse_up(e->position(), *b, modifiers_of(e->modifiers()));
  }
}

void WindowHost::mouseMoveEvent(QMouseEvent* e) {
  window_->mouse_move(e->position(), held_of(e->buttons()), modifiers_of(e->modifiers()));
}

void WindowHost::wheelEvent(QWheelEvent* e) {
  ScrollWheelEvent w;
  w.position = e->position();
  w.modifiers = modifiers_of(e->modifiers());
  if (!e->pixelDelta().isNull()) {
    w.precise = true;
    w.delta = QPointF(e->pixelDelta());
  } else {
    // 120 units are one notch of three lines.
    w.delta = QPointF(e->angleDelta()) / 120.0 * 3.0;
  }
  window_->scroll_wheel(w);
}

void WindowHost::keyPressEvent(QKeyEvent* e) {
  KeyDownEvent k;
  std::string text = e->text().toStdString();
  k.keystroke = key_press_from_qt(*e);
  if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f)
    k.text = text;
  k.is_held = e->isAutoRepeat();
  // Some layouts report AltGr as Ctrl+Alt; Qt marks the third level with the group switch.
  k.alt_graph = (e->modifiers() & Qt::GroupSwitchModifier) != 0;
  if (!window_->key_down(k)) e->ignore();
}

void WindowHost::keyReleaseEvent(QKeyEvent* e) {
  KeyUpEvent k;
  k.keystroke = key_press_from_qt(*e);
  window_->key_up(k);
}

void WindowHost::inputMethodEvent(QInputMethodEvent* e) {
  ImeEvent ime;
  ime.commit = e->commitString().toStdString();
  QString pre = e->preeditString();
  ime.preedit = pre.toStdString();
  ime.replacement_start = e->replacementStart();
  ime.replacement_length = e->replacementLength();
  for (const auto& a : e->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      ime.preedit_cursor = a.length > 0 ? static_cast<int>(pre.left(a.start).toUtf8().size()) : -1;
    }
  }
  window_->ime(ime);
}

QVariant WindowHost::inputMethodQuery(Qt::InputMethodQuery q) const {
  QVariant v = window_->input_method_query(q);
  if (v.isValid() || window_->input_target()) return v;
  if (q == Qt::ImCursorRectangle) return QRectF();
  return QWidget::inputMethodQuery(q);
}

void WindowHost::leaveEvent(QEvent*) { window_->mouse_leave(); }

void WindowHost::dragEnterEvent(QDragEnterEvent* e) {
  if (!e->mimeData()->hasUrls()) return;
  e->acceptProposedAction();
  window_->external_drag_move(paths_of(e->mimeData()), e->position());
}

void WindowHost::dragMoveEvent(QDragMoveEvent* e) {
  if (!e->mimeData()->hasUrls()) return;
  e->acceptProposedAction();
  window_->external_drag_move(paths_of(e->mimeData()), e->position());
}

void WindowHost::dragLeaveEvent(QDragLeaveEvent*) { window_->external_drag_leave(); }

void WindowHost::dropEvent(QDropEvent* e) {
  if (window_->external_drop(e->position())) e->acceptProposedAction();
}

}  // namespace korvo_ui
