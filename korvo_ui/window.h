// korvo_ui/window.h — one window's frame loop: renders the root view into a fresh element tree,
// lays it out, paints it, keeps element state keyed by id paths, and dispatches input through
// the last frame's tree. Independent of QWidget: WindowHost puts it on screen, TestWindow runs
// it headless. UI thread only.
#pragma once

#include "korvo_ui/app.h"
#include "korvo_ui/context_menu.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/menu.h"
#include "korvo_ui/subscription.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QPainter;
class QWidget;

namespace korvo_ui {

class ImageCache;
class SvgCache;
class ScaledImages;
class TextLayoutCache;
namespace internal {
struct Frame;
class LayoutEngine;
struct WindowState;
}  // namespace internal

// Movement while pressed before a press on a drag source becomes a drag.
inline constexpr float kDragThreshold = 4.0f;
// How long the pointer rests on an element before its tooltip shows.
inline constexpr std::chrono::milliseconds kTooltipDelay{500};
// Presses of the same button within this time and distance count as one multi-click.
inline constexpr std::chrono::milliseconds kMultiClickInterval{500};
inline constexpr float kMultiClickDistance = 4.0f;
// Pixels per wheel line (a notch of three lines scrolls 60 px, as browsers do).
inline constexpr float kWheelLineHeight = 20.0f;
// How much text either side of the caret the input method is given: enough for its context
// (reconversion, auto-correction), bounded so that a large document is not copied on each query.
inline constexpr std::size_t kSurroundingTextUnits = 1000;

enum class WindowState { Windowed, Maximized, FullScreen };

// Where a window sits on the desktop, as the platform reports it and as it is restored.
struct Placement {
  QRectF bounds;  // the top-level window's geometry without its frame, global logical pixels
  WindowState state = WindowState::Windowed;
  std::optional<std::string> display;  // ScreenInfo::id of the screen holding the window
  friend bool operator==(const Placement&, const Placement&) = default;
};

// What the window asks of the surface that shows it. The default does nothing (headless).
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;
  virtual void request_redraw() {}
  // Builds the requested frame and shows what changed before returning. A surface that cannot
  // shows it when the redraw it was asked for comes.
  virtual void draw_requested_now() {}
  virtual void set_cursor(CursorStyle) {}
  virtual void set_title(const std::string&) {}
  virtual void set_minimum_size(QSizeF) {}
  virtual void start_move() {}
  // Parent for native children (web views); null when they cannot be shown.
  virtual QWidget* native_parent() { return nullptr; }
  virtual double device_pixel_ratio() const { return 1.0; }
  // The input-method state changed (focus moved or the caret rectangle did).
  virtual void ime_update() {}
  // Shows a tooltip above native children, at `bounds` (window coordinates); hide when null.
  virtual void show_floating_tooltip(std::optional<QRectF> bounds) { (void)bounds; }

  // The top-level window. A platform tells its Window of changes through placement_changed()
  // and activation_changed().
  virtual Placement placement() const { return {}; }
  virtual bool is_active() const { return false; }
  virtual void minimize() {}
  // Maximises a window that is not maximised, restores one that is.
  virtual void toggle_zoom() {}
  virtual void close_window() {}
  virtual void activate() {}
  virtual void set_geometry(QRectF bounds, WindowState state) {
    (void)bounds;
    (void)state;
  }
  // The application's menu model (App::set_menus); a surface without a menu bar ignores it.
  virtual void install_menus(const std::vector<Menu>& menus) { (void)menus; }
  // Pops `menu` at the pointer one event-loop turn from now; a menu still pending or open gives
  // way to it (that one's on_close runs). A surface that shows no menus closes it at once, so
  // that whoever marked it open sees it close.
  virtual void show_context_menu(ContextMenu menu) {
    if (menu.on_close) menu.on_close();
  }
  // Inserts `entry` at top-level position `index` (past the end: appended) into the menu pending
  // or open. False when no menu is.
  virtual bool insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) {
    (void)index;
    (void)entry;
    return false;
  }
};

// What a custom element (a canvas) tests for hover: its bounds within its clip, and the element
// whose place on the pointer's hit path counts (the canvas's parent). Siblings drawn above the
// canvas therefore do not hide it, as they would a plain element, but an overlay above the parent
// does.
struct Hitbox {
  std::uint64_t owner = 0;  // path hash of the element that must lie on the hit path
  QRectF bounds;            // window coordinates
};

class Window {
 public:
  Window(App& app, QSizeF size, WindowPlatform* platform = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  App& app() { return app_; }

  // The root view: an entity whose `Element render(Window&, Context&)` builds the tree.
  template <class V>
  void set_root(Entity<V> view) {
    root_render_ = [view](Window& w) { return w.render_view(view); };
    request_frame();
  }
  void set_root_render(std::function<Element(Window&)> render) {
    root_render_ = std::move(render);
    request_frame();
  }
  // Renders a child view inline; its notify() redraws this window.
  template <class V>
  Element render_view(const Entity<V>& view) {
    observed_.insert(view.id());
    Context cx(app_, view.id());
    return view->render(*this, cx);
  }
  bool renders_entity(std::uint64_t id) const { return observed_.contains(id); }
  // Redraws this window when `entity` notifies, as render_view does: for an entity that a render
  // function draws without being a view itself (a text field inside a form). For this frame.
  template <class T>
  void observe(const Entity<T>& entity) {
    observed_.insert(entity.id());
  }

  QSizeF size() const { return size_; }
  void resize(QSizeF size);
  float rem_size() const { return rem_size_; }
  void set_rem_size(float px) {
    rem_size_ = px;
    request_frame();
  }
  // The time this frame is rendered at (the app's clock at its start).
  Instant frame_time() const { return frame_time_; }
  std::uint64_t frame_number() const { return frame_number_; }

  // One frame: render, layout, prepaint, and paint the whole window into `painter` when given
  // (in logical pixels; the painter's device carries the pixel ratio), which takes the damage.
  void draw(QPainter* painter);
  // The steps of a frame apart. build() renders, lays out and prepaints, and adds to damage()
  // what looks different from the frame built before; paint() draws the built frame inside
  // `region` only (logical pixels), leaving the painter's device as it was elsewhere. A surface
  // that keeps its pixels between frames repaints just the damage.
  void build();
  void paint(QPainter& painter, const QRegion& region);
  // What the frames built since the damage was last taken changed, in whole logical pixels.
  const QRegion& damage() const { return damage_; }
  QRegion take_damage() { return std::exchange(damage_, QRegion()); }
  // The whole window is damaged: the surface showing it lost its pixels.
  void damage_all();
  // The damage of the last built frame alone.
  const std::vector<QRect>& frame_damage() const { return frame_damage_; }
  void request_frame();
  bool frame_requested() const { return frame_requested_; }
  // request_frame(), and where the surface can, the frame is built and shown before this
  // returns instead of after the events queued before it: for a change that must reach the
  // screen at once. Never from inside a paint.
  void draw_now();
  // True while an animation runs: the next frame must follow soon.
  bool animating() const { return animating_; }
  // Called during a frame's prepaint or paint by a custom element that is still moving: the next
  // frame follows, as for a running animation.
  void request_animation_frame() { animating_ = true; }

  // While a canvas's prepaint runs: a key naming the canvas's element-id path, stable across
  // frames (custom elements keep their element_state under it), and the canvas's hitbox.
  std::string canvas_key() const;
  Hitbox canvas_hitbox() const;
  // Whether the pointer hovers `h` now: inside its bounds with its owner on the hit path.
  bool is_hovered(const Hitbox& h) const;

  // Queries of the last frame. `id` is an element id (the last one of its path matches) or a
  // full path of ids joined by "/"; an element whose own id is all of `id` comes first.
  std::optional<QRectF> bounds_of(std::string_view id) const;
  std::optional<std::string> text_of(std::string_view id) const;
  // The style painted for the element (after hover, active, focus and drag-over refinements).
  const Style* painted_style_of(std::string_view id) const;
  // Ids along the path of the topmost element at `point`, root first.
  std::vector<std::string> ids_at(QPointF point) const;
  std::size_t node_count() const;

  // Input, in logical window coordinates.
  void mouse_down(QPointF pos, MouseButton button, Modifiers mods);
  void mouse_up(QPointF pos, MouseButton button, Modifiers mods);
  void mouse_move(QPointF pos, std::optional<MouseButton> pressed, Modifiers mods);
  void mouse_leave();
  void scroll_wheel(const ScrollWheelEvent& e);
  // True when a binding or a listener took the key.
  bool key_down(const KeyDownEvent& e);
  void key_up(const KeyUpEvent& e);
  // Input-method composition and commits (input_method.cpp): to the focused input handler, else
  // to the focused on_ime listener.
  void ime(const ImeEvent& e);
  std::optional<QRectF> ime_cursor_rect() const;
  bool has_ime_target() const;
  // The focused element's input handler (innermost on the focus path), or null.
  InputHandler* input_target() const;
  // Answers the input method's query from the focused input handler: the text around the caret
  // (at most kSurroundingTextUnits either side), caret and anchor, selection, caret rectangle and
  // hints. Invalid when nothing editable has focus or the query is not one of these.
  QVariant input_method_query(Qt::InputMethodQuery query) const;
  // Dispatches along the focus path, then to the app's global handlers. True when taken.
  bool dispatch_action(const AnyAction& action);
  // Files dragged in from outside: move (highlights targets), drop, or leave.
  void external_drag_move(ExternalPaths paths, QPointF pos);
  bool external_drop(QPointF pos);
  void external_drag_leave();
  QPointF mouse_position() const { return mouse_; }

  // Focus.
  void focus(const FocusHandle& h);
  void blur();
  std::optional<std::uint64_t> focused() const { return focused_; }
  bool is_focused(std::uint64_t id) const { return focused_ == id; }
  bool contains_focused(std::uint64_t id) const;
  // Moves focus along the focus chain (tree order of the focusable elements), wrapping.
  void focus_next();
  void focus_prev();
  // The key contexts from the root to the focused element.
  std::vector<std::string_view> context_path() const;

  // State a view keeps for an element: kept while an element with id `key` is rendered or the
  // state is read in each frame, dropped after a frame that does neither.
  template <class T, class Init>
  T& element_state(const std::string& key, Init init) {
    std::shared_ptr<void>& value = view_state_slot(key, payload_type<T>());
    if (!value) value = std::make_shared<T>(init());
    return *static_cast<T*>(value.get());
  }

  // The payload of the drag in progress when it is of type T.
  template <class T>
  const T* active_drag() const {
    return static_cast<const T*>(active_drag_payload(payload_type<T>()));
  }
  bool has_active_drag() const;

  // The window itself.
  void set_title(std::string title);
  const std::string& title() const { return title_; }
  void set_minimum_size(QSizeF s);
  QSizeF minimum_size() const { return min_size_; }
  void start_window_move();
  double device_pixel_ratio() const { return platform_->device_pixel_ratio(); }
  // The widget that native children (web views) are children of; null off screen.
  QWidget* native_parent() const { return platform_->native_parent(); }

  // The top-level window on the desktop.
  Placement placement() const { return platform_->placement(); }
  bool is_active() const { return platform_->is_active(); }
  void minimize() { platform_->minimize(); }
  void toggle_zoom() { platform_->toggle_zoom(); }
  // A closed MainWindow deletes itself, and with it this window and its root view, once control
  // is back in the event loop. From this window's own action, close through App::defer.
  void close() { platform_->close_window(); }
  void activate() { platform_->activate(); }
  void set_geometry(QRectF bounds, WindowState state) { platform_->set_geometry(bounds, state); }
  // `f` runs after the window's bounds, state or screen changed, while the Subscription is held.
  Subscription observe_placement(std::function<void()> f) {
    return placement_observers_.add(std::move(f));
  }
  // `f` runs after the window became active or inactive, while the Subscription is held.
  Subscription observe_activation(std::function<void()> f) {
    return activation_observers_.add(std::move(f));
  }
  // Called by the platform when its window moved, resized, changed state or screen, or was
  // (de)activated.
  void placement_changed() { placement_observers_.notify(); }
  void activation_changed() { activation_observers_.notify(); }
  // Hands the app's menu model to the platform (App::set_menus and App::register_window).
  void install_menus(const std::vector<Menu>& menus) { platform_->install_menus(menus); }
  // A native context menu at the pointer (WindowPlatform::show_context_menu), and an entry added
  // to the one pending or open, for entries known only after it was asked for.
  void show_context_menu(ContextMenu menu) { platform_->show_context_menu(std::move(menu)); }
  bool insert_context_menu_entry(std::size_t index, const ContextMenuEntry& entry) {
    return platform_->insert_context_menu_entry(index, entry);
  }

  TextLayoutCache& text_cache();
  SvgCache& svg_cache();
  ScaledImages& scaled_images();
  ImageCache& image_cache();

  // Writes each frame's ids, bounds, texts and damage as JSON lines to `path` (empty: off). The
  // KORVO_DEBUG_TREE environment variable sets it when the window is created.
  void set_debug_tree_path(const std::string& path);
  // Tints what each paint repaints, in a colour that changes from frame to frame, so that the
  // damage can be seen on screen. KORVO_DEBUG_DAMAGE set to anything but "0" turns it on.
  void set_debug_damage(bool on) { debug_damage_ = on; }

  // The tooltip being shown: its anchor element's path and bounds, if any.
  std::optional<QRectF> tooltip_bounds() const;
  // The last frame's nodes, for the paint and dispatch steps (internal).
  const internal::Frame& frame() const;

 private:
  // The slot of `element_state` under `key`, kept for this frame; emptied when it held another
  // type, for the caller to fill.
  std::shared_ptr<void>& view_state_slot(const std::string& key, PayloadType type);
  // The payload of the active drag when it is of `type`, else null.
  const void* active_drag_payload(PayloadType type) const;

  // Steps of a frame (build.cpp).
  void build_frame();
  int flatten(Element& e, int parent, std::uint64_t parent_path, std::size_t index, int text_style);
  // An img element of encoded bytes: its decoded picture, or its fallback in its place.
  void resolve_encoded_image(Element& e);
  void lay_out_lists(internal::LayoutEngine& engine);
  int build_row(internal::LayoutEngine& engine, int list, std::size_t item, float width,
                float viewport_h);
  void compute_bounds(int n, QPointF origin, QRectF clip);
  void update_scroll_handles();
  void place_native_children();
  void collect_garbage();
  void collect_damage();
  void write_debug_tree();
  // Typed text that no key handler took goes to the focused input handler (input_method.cpp).
  bool deliver_typed_text(const KeyDownEvent& e);

  // Dispatch helpers (dispatch.cpp).
  std::vector<int> hit_path(QPointF p) const;
  int hit_node(int n, QPointF p) const;
  std::vector<int> focus_path() const;
  void update_hover(QPointF p, bool from_frame);
  void update_tooltip(const std::vector<int>& path);
  int find_node(std::string_view id) const;
  int find_path(std::uint64_t path) const;
  bool scroll_node_by(int n, QPointF delta);
  bool dispatch_drop(QPointF pos);
  void dispatch_drag_move(QPointF pos);
  int hit_children(int first, QPointF p) const;

  App& app_;
  WindowPlatform default_platform_;
  // The frame, its caches and the pointer state (internal/window_state.h).
  std::unique_ptr<internal::WindowState> inner_;
  WindowPlatform* platform_;
  QSizeF size_;
  float rem_size_ = kDefaultRemSize;
  std::function<Element(Window&)> root_render_;
  QRegion damage_;
  std::vector<QRect> frame_damage_;
  double damage_dpr_ = 0;  // the pixel ratio the last damage was measured at
  bool debug_damage_ = false;
  std::unordered_set<std::uint64_t> observed_;

  std::uint64_t frame_number_ = 0;
  Instant frame_time_;
  bool frame_requested_ = false;
  bool animating_ = false;

  QPointF mouse_{-1e9, -1e9};
  std::optional<std::uint64_t> focused_;

  std::string title_;
  QSizeF min_size_;
  ObserverList placement_observers_;
  ObserverList activation_observers_;
};

}  // namespace korvo_ui
