// korvo_ui/element.cpp — element builders.
#include "korvo_ui/element.h"

namespace korvo_ui {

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
  e.content() = TextContent{std::move(runs)};
  return e;
}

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
  e.content() = ImgContent{std::move(image), fit};
  return e;
}

Element native_child(QWidget* widget) {
  Element e(Element::Kind::Native);
  e.content() = NativeContent{widget};
  return e;
}

Element list(ListState state, std::function<Element(std::size_t, Window&)> render_item) {
  Element e(Element::Kind::List);
  e.overflow_hidden();
  e.content() = ListContent{std::move(state), std::move(render_item)};
  return e;
}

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
