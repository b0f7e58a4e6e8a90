// korvo_ui/element.h — the per-frame element tree. A view's render returns a fresh tree each
// frame; the window lays it out, paints it and dispatches the next events through it.
//   return div().id("korvo-row").flex().items_center().gap(px(4)).px(px(8)).h(px(24))
//       .hover([=](Style& s) { s.bg(hover_bg); })
//       .on_click([this](const ClickEvent&, EventContext& cx) { open(); notify(); })
//       .child(text("Settings").truncate());
// Builders: div, text, styled_text, svg, img, canvas, native_child, deferred, anchored, list.
#pragma once

#include "korvo_ui/action.h"
#include "korvo_ui/animation.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/image_cache.h"
#include "korvo_ui/input_handler.h"
#include "korvo_ui/list_state.h"
#include "korvo_ui/style.h"

#include <QtGui/QImage>

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class QPainter;
class QWidget;

namespace korvo_ui {

class Element;
class TextLines;
class Window;

// A drag payload's type tag (as ActionId, one per type).
using PayloadType = const void*;
template <class T>
PayloadType payload_type() {
  static const char tag = 0;
  return &tag;
}

// Files dragged in from outside the program.
struct ExternalPaths {
  std::vector<std::filesystem::path> paths;
};

enum class ObjectFit : std::uint8_t { Fill, Contain, Cover, ScaleDown, None };
enum class Corner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

struct TextRun {
  std::string text;
  TextStyle style;  // refines the element's text style for this run
};

struct TextContent {
  std::vector<TextRun> runs;  // one run for plain text
  std::shared_ptr<TextLines> lines;  // told how the text was laid out (see text_lines.h)
};

struct SvgContent {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the document, or
  std::filesystem::path path;                              // a file to read it from
  std::optional<Hsla> tint;  // replaces every painted colour, keeping coverage
  // Tints with the element's own text colour instead, so that a one-colour icon drawn in
  // currentColor takes the colour of the text around it.
  bool tint_with_text = false;
  // Turns the drawn image about the element's centre, in radians, clockwise on screen (a
  // disclosure arrow pointing down is a right arrow turned by π/2). Layout is not affected.
  float rotation = 0;
};

struct ImgContent {
  QImage image;
  ObjectFit fit = ObjectFit::Contain;
  // A picture still in its file format: the window decodes it once per id on a worker and
  // fills `image` when it is ready; until then nothing is drawn.
  std::optional<EncodedImage> encoded;
  // Takes the element's place, in its box, when `encoded` cannot be decoded.
  std::function<Element()> fallback;
};

struct CanvasContent {
  std::function<std::shared_ptr<void>(QRectF, Window&)> prepaint;
  std::function<void(QRectF, void*, QPainter&, Window&)> paint;
  // What the paint step draws from (see paint_key.h). While the key and the bounds stay as they
  // were, the canvas's pixels from the last frame stand and it is not painted again; a canvas
  // without a key is painted again in every frame.
  std::optional<std::uint64_t> key;
  // A key known only once every canvas of the frame has prepainted (a canvas that paints what
  // later elements report in their prepaint): asked then with this frame's prepaint data, it
  // replaces `key`; none repaints the canvas.
  std::function<std::optional<std::uint64_t>(const void*, Window&)> settled_key;
  // With a new key and the same bounds: the only parts that changed, relative to the bounds'
  // top-left corner. Empty: all of it.
  std::vector<QRectF> changed;
  // How far past its bounds, on every side, the canvas may paint (a highlight that bleeds).
  float overhang = 0;
};

struct NativeContent {
  QWidget* widget = nullptr;  // owned by the view; placed and shown while rendered
};

struct ListContent {
  ListState state;
  std::function<Element(std::size_t, Window&)> render_item;
};

struct AnchoredContent {
  std::optional<QPointF> position;  // window coordinates; unset: where the element sits
  Corner anchor = Corner::TopLeft;  // which corner of the content sits at the position
  float margin = 8;                 // kept inside the window by at least this much
};

using ElementContent = std::variant<std::monostate, TextContent, SvgContent, ImgContent,
                                    CanvasContent, NativeContent, ListContent, AnchoredContent>;

// Everything an element has only sometimes (listeners, state-dependent styles, focus, key
// contexts, drags): allocated on first use so that plain boxes stay small. Defined in
// element_extras.h, for the window that dispatches through them; builders only fill it.
struct ElementExtras;

class Element : public Styled<Element> {
 public:
  enum class Kind : std::uint8_t { Div, Text, Svg, Img, Canvas, Native, List, Anchored };

  // Out of line, like every builder that fills the extras: the content variant and the extras'
  // listener vectors are then compiled once, here, and not in each file that builds elements.
  explicit Element(Kind kind = Kind::Div);
  Element(Element&&) noexcept;
  Element& operator=(Element&&) noexcept;
  ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  Style& style_mut() { return style_; }

#define KORVO_UI_RV(name)                                     \
  template <class... A>                                       \
  Element&& name(A&&... a)&& {                                \
    static_cast<Element&>(*this).name(std::forward<A>(a)...); \
    return std::move(*this);                                  \
  }

  // The element's id. State (hover, scroll, animations, view state) is keyed by the path of ids
  // from the root, so an id must be stable across frames and unique among its siblings.
  Element& id(std::string id) & {
    id_ = std::move(id);
    return *this;
  }
  KORVO_UI_RV(id)
  Element& child(Element e) & {
    children_.push_back(std::move(e));
    return *this;
  }
  Element& child(std::string_view s) &;
  Element& child(const char* s) & { return child(std::string_view(s)); }
  KORVO_UI_RV(child)
  Element& children(std::vector<Element> es) & {
    for (auto& e : es) children_.push_back(std::move(e));
    return *this;
  }
  KORVO_UI_RV(children)
  // Applies `f(element)` when `cond` holds, so conditional styling stays inside the chain.
  template <class F>
  Element& when(bool cond, F&& f) & {
    if (cond) f(*this);
    return *this;
  }
  KORVO_UI_RV(when)

  // State-dependent styles (refinements of this element's style).
  Element& hover(StyleRefinement f) &;
  KORVO_UI_RV(hover)
  // Names this element as a hover group: while the pointer is over it, its descendants' group
  // hover styles for `name` apply.
  Element& group(std::string name) &;
  KORVO_UI_RV(group)
  // The style while the pointer is over the nearest enclosing element of group `name`.
  Element& group_hover(std::string name, StyleRefinement f) &;
  KORVO_UI_RV(group_hover)
  Element& active(StyleRefinement f) &;
  KORVO_UI_RV(active)
  Element& focus_style(StyleRefinement f) &;
  KORVO_UI_RV(focus_style)

  // Pointer listeners (bubble phase unless named capture_*). Handlers run on the UI thread.
  Element& on_mouse_down(MouseButton b,
                         std::function<void(const MouseDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_mouse_down)
  Element& capture_any_mouse_down(std::function<void(const MouseDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(capture_any_mouse_down)
  Element& on_any_mouse_down(std::function<void(const MouseDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_any_mouse_down)
  Element& on_mouse_up(MouseButton b, std::function<void(const MouseUpEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_mouse_up)
  Element& on_mouse_move(std::function<void(const MouseMoveEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_mouse_move)
  Element& on_click(std::function<void(const ClickEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_click)
  Element& on_scroll_wheel(std::function<void(const ScrollWheelEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_scroll_wheel)
  // Called with true when the pointer enters the element and false when it leaves.
  Element& on_hover(std::function<void(bool, Window&)> f) &;
  KORVO_UI_RV(on_hover)
  // A press anywhere outside this element's bounds (menus close on it).
  Element& on_mouse_down_out(std::function<void(const MouseDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_mouse_down_out)
  // Window-wide: every move and release, wherever the pointer is (drags of dividers use them).
  Element& on_window_mouse_move(std::function<void(const MouseMoveEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_window_mouse_move)
  Element& on_window_mouse_up(std::function<void(const MouseUpEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_window_mouse_up)

  // Keyboard: key listeners run along the focus path when no binding took the press.
  Element& on_key_down(std::function<void(const KeyDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_key_down)
  Element& capture_key_down(std::function<void(const KeyDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(capture_key_down)
  // Runs before the window's key bindings, innermost element first: a text field's editing keys
  // win over the window's chords. A listener that stops propagation takes the press; otherwise
  // the bindings and the other key listeners follow.
  Element& on_key_down_first(std::function<void(const KeyDownEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_key_down_first)
  Element& on_key_up(std::function<void(const KeyUpEvent&, EventContext&)> f) &;
  KORVO_UI_RV(on_key_up)
  // Input-method composition while this element (or one inside it) has focus; `cursor` gives the
  // caret rectangle in window coordinates for the candidate window.
  Element& on_ime(std::function<void(const ImeEvent&, EventContext&)> f,
                  std::function<QRectF()> cursor = {}) &;
  KORVO_UI_RV(on_ime)
  // Makes this element editable text for the platform: typed text that no key handler took,
  // input-method commits and compositions, and the input method's queries go to `handler` while
  // this element (or one inside it) has focus. Takes precedence over on_ime.
  Element& input_handler(std::shared_ptr<InputHandler> handler) &;
  KORVO_UI_RV(input_handler)
  Element& track_focus(FocusHandle h) &;
  KORVO_UI_RV(track_focus)
  Element& key_context(std::string name) &;
  KORVO_UI_RV(key_context)
  // Takes action A when it is dispatched through this element. A handler that calls
  // cx.propagate() declines it, and the action goes on outwards.
  template <class A, class F>
  Element& on_action(F f) & {
    return add_action(action_id<A>(), [f = std::move(f)](const AnyAction& a, EventContext& cx) {
      if (const A* v = a.as<A>()) f(*v, cx);
    });
  }
  template <class A, class F>
  Element&& on_action(F f) && {
    on_action<A>(std::move(f));
    return std::move(*this);
  }

  // Scrolling: the offset lives in the handle (or, without one, in the element's state).
  Element& track_scroll(ScrollHandle h) &;
  KORVO_UI_RV(track_scroll)

  // Drag and drop with a typed payload. A drag starts after the pointer moves kDragThreshold
  // while pressed; the preview follows the pointer; a target sees only payloads of its type.
  template <class T, class P>
  Element& on_drag(T payload, P preview) & {
    return set_drag(payload_type<T>(), std::make_shared<const T>(std::move(payload)),
                    std::function<Element(Window&)>(std::move(preview)));
  }
  template <class T, class P>
  Element&& on_drag(T payload, P preview) && {
    on_drag<T>(std::move(payload), std::move(preview));
    return std::move(*this);
  }
  template <class T, class F>
  Element& on_drop(F f) & {
    return add_drop(payload_type<T>(), [f = std::move(f)](const void* p, EventContext& cx) {
      f(*static_cast<const T*>(p), cx);
    });
  }
  template <class T, class F>
  Element&& on_drop(F f) && {
    on_drop<T>(std::move(f));
    return std::move(*this);
  }
  // Every move of a drag of payload type T anywhere in the window, with the pointer's position;
  // the context's bounds are this element's, so that the listener decides whether it is inside.
  template <class T, class F>
  Element& on_drag_move(F f) & {
    return add_drag_move(payload_type<T>(),
                         [f = std::move(f)](const void* p, QPointF pos, EventContext& cx) {
                           f(*static_cast<const T*>(p), pos, cx);
                         });
  }
  template <class T, class F>
  Element&& on_drag_move(F f) && {
    on_drag_move<T>(std::move(f));
    return std::move(*this);
  }
  // The style while a drag of payload type T is over this element.
  template <class T>
  Element& drag_over(StyleRefinement f) & {
    return add_drag_over(payload_type<T>(), std::move(f), nullptr);
  }
  // The same, only while `accepts(payload)` holds (a tab dragged over itself is not a target).
  template <class T, class P>
  Element& drag_over_if(P accepts, StyleRefinement f) & {
    return add_drag_over(payload_type<T>(), std::move(f),
                         [a = std::move(accepts)](const void* payload) {
                           return a(*static_cast<const T*>(payload));
                         });
  }
  template <class T, class P>
  Element&& drag_over_if(P accepts, StyleRefinement f) && {
    drag_over_if<T>(std::move(accepts), std::move(f));
    return std::move(*this);
  }
  template <class T>
  Element&& drag_over(StyleRefinement f) && {
    drag_over<T>(std::move(f));
    return std::move(*this);
  }

  // A tooltip built when the pointer has rested on the element for kTooltipDelay.
  Element& tooltip(std::function<Element(Window&)> build) &;
  KORVO_UI_RV(tooltip)
  // Dragging on this element moves the window (the header strip).
  Element& window_move_area() &;
  KORVO_UI_RV(window_move_area)
  // SVG elements: the turn of the drawn image (see SvgContent::rotation). Other kinds ignore it.
  Element& with_rotation(float radians) &;
  KORVO_UI_RV(with_rotation)
  // Texts: each layout stores the laid-out lines in `lines`, to map points to bytes between
  // frames. Other kinds ignore it.
  Element& report_lines(std::shared_ptr<TextLines> lines) &;
  KORVO_UI_RV(report_lines)
  // Canvases: what the canvas paints from, and which parts of it changed with this key (see
  // CanvasContent). Other kinds ignore it.
  Element& paint_key(std::uint64_t key, std::vector<QRectF> changed = {}) &;
  KORVO_UI_RV(paint_key)
  // Canvases: a key asked after all prepaints, from this frame's prepaint data of type T (see
  // CanvasContent::settled_key).
  template <class T, class F>
  Element& settled_paint_key(F f) & {
    return set_settled_key(
        [f = std::move(f)](const void* data, Window& w) -> std::optional<std::uint64_t> {
          return f(*static_cast<const T*>(data), w);
        });
  }
  template <class T, class F>
  Element&& settled_paint_key(F f) && {
    settled_paint_key<T>(std::move(f));
    return std::move(*this);
  }
  // Canvases: lets the canvas paint `by` logical pixels past its bounds on every side.
  Element& paint_overhang(float by) &;
  KORVO_UI_RV(paint_overhang)
  // A one-shot animation keyed by `anim_id` (see animation.h).
  Element& with_animation(std::string anim_id, Animation a,
                          std::function<Element(Element, float)> f) &;
  KORVO_UI_RV(with_animation)
#undef KORVO_UI_RV

  // Read access for the window.
  Kind kind() const { return kind_; }
  const std::string& element_id() const { return id_; }
  const Style& style() const { return style_; }
  std::vector<Element>& child_elements() { return children_; }
  ElementContent& content() { return content_; }
  const ElementContent& content() const { return content_; }
  ElementExtras* extras_if() const { return extras_.get(); }
  ElementExtras& extras();

 private:
  // The type-erased halves of the typed builders above.
  Element& add_action(ActionId action, std::function<void(const AnyAction&, EventContext&)> fn);
  Element& set_drag(PayloadType type, std::shared_ptr<const void> payload,
                    std::function<Element(Window&)> preview);
  Element& add_drop(PayloadType type, std::function<void(const void*, EventContext&)> fn);
  Element& add_drag_move(PayloadType type,
                         std::function<void(const void*, QPointF, EventContext&)> fn);
  Element& add_drag_over(PayloadType type, StyleRefinement refine,
                         std::function<bool(const void*)> accepts);
  Element& set_settled_key(std::function<std::optional<std::uint64_t>(const void*, Window&)> key);

  Kind kind_;
  std::string id_;
  Style style_;
  std::vector<Element> children_;
  ElementContent content_;
  std::unique_ptr<ElementExtras> extras_;
};

inline Element div() { return Element(Element::Kind::Div); }
Element text(std::string s);
Element styled_text(std::vector<TextRun> runs);
Element svg_from_bytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                       std::optional<Hsla> tint = std::nullopt);
Element svg_from_file(std::filesystem::path path, std::optional<Hsla> tint = std::nullopt);
Element img(QImage image, ObjectFit fit = ObjectFit::Contain);
// A picture from its encoded bytes (see ImageCache): empty until decoded, then drawn like the
// one above; a picture that does not decode is replaced by `fallback()`, centred in the box.
Element img(EncodedImage image, ObjectFit fit = ObjectFit::Contain,
            std::function<Element()> fallback = {});
// A canvas: after layout, `prepaint(bounds, window)` runs and returns this frame's data; then
// `paint(bounds, data, painter, window)` draws with it. Either may keep what it needs. A canvas
// paints inside its bounds (the painter is clipped to them), and only in frames that damaged it:
// give it a paint_key, or it is painted again every frame.
// The canvas element of `content`: the non-template half of canvas().
Element canvas_element(CanvasContent content);
template <class P, class F>
Element canvas(P prepaint, F paint) {
  using T = std::invoke_result_t<P&, QRectF, Window&>;
  CanvasContent c;
  if constexpr (std::is_void_v<T>) {
    c.prepaint = [p = std::move(prepaint)](QRectF b, Window& w) mutable -> std::shared_ptr<void> {
      p(b, w);
      return nullptr;
    };
    c.paint = [f = std::move(paint)](QRectF b, void*, QPainter& painter, Window& w) mutable {
      f(b, painter, w);
    };
  } else {
    c.prepaint = [p = std::move(prepaint)](QRectF b, Window& w) mutable -> std::shared_ptr<void> {
      return std::make_shared<T>(p(b, w));
    };
    c.paint = [f = std::move(paint)](QRectF b, void* data, QPainter& painter, Window& w) mutable {
      f(b, *static_cast<T*>(data), painter, w);
    };
  }
  return canvas_element(std::move(c));
}
// Places `widget` (a web view) at this element's bounds while the element is rendered; hides it
// in frames that do not render the element.
Element native_child(QWidget* widget);
// A virtual list over `state`; `render_item(i, window)` is called only for the rows near the
// viewport. The list element needs a definite height (size it, or let flex give it one).
Element list(ListState state, std::function<Element(std::size_t, Window&)> render_item);
// Paints (and hit-tests) `child` after the rest of the tree, above it; higher priority on top.
Element deferred(Element child, int priority = 0);
// Content placed at a window point (or where the element sits), anchored by a corner and kept
// `margin` inside the window. Usually wrapped in deferred().
Element anchored(std::optional<QPointF> position = std::nullopt, Corner anchor = Corner::TopLeft,
                 float margin = 8);

}  // namespace korvo_ui
