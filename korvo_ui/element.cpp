// korvo_ui/element.cpp — element builders.
#include "korvo_ui/element.h"

#include "korvo_ui/element_extras.h"

namespace korvo_ui {

// Fills in the data an Element carries; nothing here lays out, paints or dispatches. Listeners,
// state styles and drag data go into the extras, while builders for one kind of content change the
// content variant only if it holds that kind. Builders that append can be called repeatedly,
// whereas those that assign keep the last value. The free functions at the end pair a Kind with
// its matching content type, and the two have to stay in step.
Element::Element(Kind kind) : kind_(kind) {}
Element::Element(Element&&) noexcept = default;
Element& Element::operator=(Element&&) noexcept = default;
// Defined here because ElementExtras is only declared in element.h: destroying the unique_ptr to
// it needs the complete type from element_extras.h.
Element::~Element() = default;

// Merely calling this allocates, after which extras_if() no longer returns null, so code that only
// looks should use extras_if(). The extras keep their address when the Element is moved, since
// only the owning pointer changes hands.
ElementExtras& Element::extras() {
  if (!extras_) extras_ = std::make_unique<ElementExtras>();
  return *extras_;
}

Element& Element::hover(StyleRefinement f) & {
  extras().hover_style = std::move(f);
  return *this;
}

Element& Element::group(std::string name) & {
  extras().group = std::move(name);
  return *this;
}

Element& Element::group_hover(std::string name, StyleRefinement f) & {
  extras().group_hover.emplace_back(std::move(name), std::move(f));
  return *this;
}

Element& Element::active(StyleRefinement f) & {
  extras().active_style = std::move(f);
  return *this;
}

Element& Element::focus_style(StyleRefinement f) & {
  extras().focus_style = std::move(f);
  return *this;
}

Element& Element::on_mouse_down(MouseButton b,
                                std::function<void(const MouseDownEvent&, EventContext&)> f) & {
  extras().mouse_down.push_back({DispatchPhase::Bubble, b, std::move(f)});
  return *this;
}

// No button means any button. This entry shares the mouse_down vector with those of
// on_mouse_down(), and only the stored phase and button tell them apart.
Element& Element::capture_any_mouse_down(
    std::function<void(const MouseDownEvent&, EventContext&)> f) & {
  extras().mouse_down.push_back({DispatchPhase::Capture, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_any_mouse_down(std::function<void(const MouseDownEvent&, EventContext&)> f) & {
  extras().mouse_down.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_mouse_up(MouseButton b,
                              std::function<void(const MouseUpEvent&, EventContext&)> f) & {
  extras().mouse_up.push_back({DispatchPhase::Bubble, b, std::move(f)});
  return *this;
}

Element& Element::on_mouse_move(std::function<void(const MouseMoveEvent&, EventContext&)> f) & {
  extras().mouse_move.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_click(std::function<void(const ClickEvent&, EventContext&)> f) & {
  extras().click.push_back(std::move(f));
  return *this;
}

Element& Element::on_scroll_wheel(std::function<void(const ScrollWheelEvent&, EventContext&)> f) & {
  extras().wheel.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_hover(std::function<void(bool, Window&)> f) & {
  extras().hover_change.push_back(std::move(f));
  return *this;
}

Element& Element::on_mouse_down_out(std::function<void(const MouseDownEvent&, EventContext&)> f) & {
  extras().mouse_down_out.push_back(std::move(f));
  return *this;
}

Element& Element::on_window_mouse_move(
    std::function<void(const MouseMoveEvent&, EventContext&)> f) & {
  extras().window_mouse_move.push_back(std::move(f));
  return *this;
}

Element& Element::on_window_mouse_up(std::function<void(const MouseUpEvent&, EventContext&)> f) & {
  extras().window_mouse_up.push_back(std::move(f));
  return *this;
}

Element& Element::on_key_down(std::function<void(const KeyDownEvent&, EventContext&)> f) & {
  extras().key_down.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::capture_key_down(std::function<void(const KeyDownEvent&, EventContext&)> f) & {
  extras().key_down.push_back({DispatchPhase::Capture, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_key_down_first(std::function<void(const KeyDownEvent&, EventContext&)> f) & {
  extras().key_down_first.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

Element& Element::on_key_up(std::function<void(const KeyUpEvent&, EventContext&)> f) & {
  extras().key_up.push_back({DispatchPhase::Bubble, std::nullopt, std::move(f)});
  return *this;
}

// Both parts are replaced together: a second call without `cursor` also clears the rectangle
// function set by the first.
Element& Element::on_ime(std::function<void(const ImeEvent&, EventContext&)> f,
                         std::function<QRectF()> cursor) & {
  extras().ime = std::move(f);
  extras().ime_cursor = std::move(cursor);
  return *this;
}

Element& Element::input_handler(std::shared_ptr<InputHandler> handler) & {
  extras().input = std::move(handler);
  return *this;
}

Element& Element::track_focus(FocusHandle h) & {
  extras().focus = std::move(h);
  return *this;
}

Element& Element::key_context(std::string name) & {
  extras().key_context = std::move(name);
  return *this;
}

Element& Element::track_scroll(ScrollHandle h) & {
  extras().scroll = std::move(h);
  return *this;
}

Element& Element::tooltip(std::function<Element(Window&)> build) & {
  extras().tooltip = std::move(build);
  return *this;
}

Element& Element::window_move_area() & {
  extras().window_move_area = true;
  return *this;
}

// get_if yields null for any other content, so the call then does nothing; the same test guards
// the svg and canvas builders below.
Element& Element::report_lines(std::shared_ptr<TextLines> lines) & {
  if (auto* t = std::get_if<TextContent>(&content_)) t->lines = std::move(lines);
  return *this;
}

Element& Element::with_rotation(float radians) & {
  if (auto* svg = std::get_if<SvgContent>(&content_)) svg->rotation = radians;
  return *this;
}

// Key and regions are replaced as a pair, so calling again with a key alone drops the earlier
// regions, which then means that the whole canvas changed.
Element& Element::paint_key(std::uint64_t key, std::vector<QRectF> changed) & {
  if (auto* c = std::get_if<CanvasContent>(&content_)) {
    c->key = key;
    c->changed = std::move(changed);
  }
  return *this;
}

// A negative overhang becomes 0, so -3 gives 0 while 4 stays 4.
Element& Element::paint_overhang(float by) & {
  if (auto* c = std::get_if<CanvasContent>(&content_)) c->overhang = std::max(by, 0.0f);
  return *this;
}

Element& Element::with_animation(std::string anim_id, Animation a,
                                 std::function<Element(Element, float)> f) & {
  extras().animation = ElementAnimation{std::move(anim_id), a, std::move(f)};
  return *this;
}

Element& Element::add_action(ActionId action,
                             std::function<void(const AnyAction&, EventContext&)> fn) {
  extras().actions.push_back({action, std::move(fn)});
  return *this;
}

// The payload comes from a shared_ptr<const T> made in on_drag(), so it is still destroyed as a T
// despite the void type. `type` must be the tag of that same T, as it is all that remains to
// identify the payload.
Element& Element::set_drag(PayloadType type, std::shared_ptr<const void> payload,
                           std::function<Element(Window&)> preview) {
  extras().drag = DragSource{type, std::move(payload), std::move(preview)};
  return *this;
}

// `fn` casts the pointer to its own T without a check, so it may be called only with a payload
// whose tag equals `type`: a CardPayload{7} must never reach a listener for OtherPayload.
Element& Element::add_drop(PayloadType type, std::function<void(const void*, EventContext&)> fn) {
  extras().drops.push_back({type, std::move(fn)});
  return *this;
}

Element& Element::add_drag_move(PayloadType type,
                                std::function<void(const void*, QPointF, EventContext&)> fn) {
  extras().drag_moves.push_back({type, std::move(fn)});
  return *this;
}

// drag_over() passes no predicate and drag_over_if() passes one, so `accepts` has to be tested
// before use: calling an empty std::function throws.
Element& Element::add_drag_over(PayloadType type, StyleRefinement refine,
                                std::function<bool(const void*)> accepts) {
  extras().drag_over.push_back({type, std::move(refine), std::move(accepts)});
  return *this;
}

Element& Element::set_settled_key(
    std::function<std::optional<std::uint64_t>(const void*, Window&)> key) {
  if (auto* c = std::get_if<CanvasContent>(&content_)) c->settled_key = std::move(key);
  return *this;
}

Element canvas_element(CanvasContent content) {
  Element e(Element::Kind::Canvas);
  e.content() = std::move(content);
  return e;
}

// Copies the characters, so the view need only be valid during the call.
Element& Element::child(std::string_view s) & {
  children_.push_back(text(std::string(s)));
  return *this;
}

Element text(std::string s) {
  Element e(Element::Kind::Text);
  TextContent c;
  c.runs.push_back(TextRun{std::move(s), {}});
  e.content() = std::move(c);
  return e;
}

Element styled_text(std::vector<TextRun> runs) {
  Element e(Element::Kind::Text);
  e.content() = TextContent{std::move(runs), nullptr};
  return e;
}

// Sets the bytes and leaves the path empty; svg_from_file() does the reverse. The members not
// listed keep their defaults: no tint from the text and no rotation.
Element svg_from_bytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                       std::optional<Hsla> tint) {
  Element e(Element::Kind::Svg);
  e.content() = SvgContent{std::move(bytes), {}, tint};
  return e;
}

Element svg_from_file(std::filesystem::path path, std::optional<Hsla> tint) {
  Element e(Element::Kind::Svg);
  e.content() = SvgContent{nullptr, std::move(path), tint};
  return e;
}

Element img(QImage image, ObjectFit fit) {
  Element e(Element::Kind::Img);
  e.content() = ImgContent{std::move(image), fit, std::nullopt, {}};
  return e;
}

Element img(EncodedImage image, ObjectFit fit, std::function<Element()> fallback) {
  Element e(Element::Kind::Img);
  e.content() = ImgContent{QImage(), fit, std::move(image), std::move(fallback)};
  return e;
}

// Holds the bare pointer without owning it, so the widget has to stay alive while the element is
// in use.
Element native_child(QWidget* widget) {
  Element e(Element::Kind::Native);
  e.content() = NativeContent{widget};
  return e;
}

// `render_item` is only stored here and runs later, so whatever it captures by reference must
// still be alive then.
Element list(ListState state, std::function<Element(std::size_t, Window&)> render_item) {
  Element e(Element::Kind::List);
  e.overflow_hidden();
  e.content() = ListContent{std::move(state), std::move(render_item)};
  return e;
}

// The wrapping div carries the priority in its extras, so even priority 0 costs an allocation and
// the child gets one more parent in the tree.
Element deferred(Element child, int priority) {
  Element e = div();
  e.extras().deferred_priority = priority;
  e.child(std::move(child));
  return e;
}

Element anchored(std::optional<QPointF> position, Corner anchor, float margin) {
  Element e(Element::Kind::Anchored);
  e.absolute().flex().flex_col();
  e.content() = AnchoredContent{position, anchor, margin};
  return e;
}

}  // namespace korvo_ui
