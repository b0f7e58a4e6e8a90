// korvo_ui/style.h — lengths (px, rem, fractions), the box and text style of an element, and the
// fluent setters that views chain on elements and on hover/active refinements alike:
//   div().flex().flex_col().gap(rem(0.5)).px(px(8)).rounded(px(6)).bg(panel)
//        .hover([=](Style& s) { s.bg(panel_dim); })
#pragma once

#include "korvo_ui/color.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvo_ui {

// One rem in logical pixels unless the window sets its own (see Window::set_rem_size).
inline constexpr float kDefaultRemSize = 16.0f;

// A length as a style states it. Fractions are of the parent's content box in the same axis and
// resolve only when that is definite; otherwise they behave as auto.
struct Length {
  enum class Kind : std::uint8_t { Auto, Px, Rem, Fraction };
  Kind kind = Kind::Auto;
  float value = 0;

  bool is_auto() const { return kind == Kind::Auto; }
  // Pixels, or nullopt for auto and for a fraction of an indefinite parent (`parent` < 0).
  std::optional<float> resolve(float parent, float rem_size) const {
    switch (kind) {
      case Kind::Auto:
        return std::nullopt;
      case Kind::Px:
        return value;
      case Kind::Rem:
        return value * rem_size;
      case Kind::Fraction:
        if (parent < 0) return std::nullopt;
        return value * parent;
    }
    return std::nullopt;
  }
  // As resolve, with auto and indefinite fractions read as 0 (padding, gaps, insets).
  float resolve_or_zero(float parent, float rem_size) const {
    return resolve(parent, rem_size).value_or(0.0f);
  }
  // Pixels at the default rem size, for corner radii (which have no parent to be a fraction of).
  float value_px() const {
    return kind == Kind::Px ? value : kind == Kind::Rem ? value * kDefaultRemSize : 0.0f;
  }
  friend bool operator==(const Length&, const Length&) = default;
};

constexpr Length px(float v) { return Length{Length::Kind::Px, v}; }
constexpr Length rem(float v) { return Length{Length::Kind::Rem, v}; }
// A fraction of the parent's size: relative(1) is 100 %.
constexpr Length relative(float f) { return Length{Length::Kind::Fraction, f}; }
constexpr Length percent(float p) { return Length{Length::Kind::Fraction, p / 100.0f}; }
constexpr Length auto_length() { return Length{}; }

template <class T>
struct Edges {
  T top{}, right{}, bottom{}, left{};
  friend bool operator==(const Edges&, const Edges&) = default;
};

struct Corners {
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
  bool any() const { return top_left > 0 || top_right > 0 || bottom_right > 0 || bottom_left > 0; }
  friend bool operator==(const Corners&, const Corners&) = default;
};

enum class Display : std::uint8_t { Block, Flex, None };
enum class FlexDirection : std::uint8_t { Row, Column };
// Baseline: an item's first baseline (its first line of text, however deep) on the line's; an
// item without text sits on it by its bottom edge. Row containers only; in a column it is Start.
enum class Align : std::uint8_t { Start, Center, End, Stretch, Baseline };
enum class Justify : std::uint8_t { Start, Center, End, SpaceBetween, SpaceAround };
enum class Position : std::uint8_t { Relative, Absolute };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class CursorStyle : std::uint8_t {
  Arrow,
  Pointer,
  Text,
  ResizeLeftRight,
  ResizeUpDown,
  Grab,
  Grabbing,
  NotAllowed,
  Crosshair
};
enum class WhiteSpace : std::uint8_t { Normal, Nowrap };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };
enum class TextAlign : std::uint8_t { Left, Center, Right };

// A drop shadow drawn under the element's box. Cheap form: a few translucent rounded rectangles
// grown over the blur radius, no real blur.
struct BoxShadow {
  Hsla color;
  float offset_x = 0, offset_y = 0, blur = 0, spread = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Text properties; unset ones are inherited from the nearest ancestor that sets them.
struct TextStyle {
  std::optional<Hsla> color;
  std::optional<std::string> font_family;
  std::optional<Length> font_size;
  std::optional<int> font_weight;  // 100..900, 400 normal, 700 bold
  std::optional<bool> italic, underline, strikethrough;
  std::optional<Length> line_height;  // absolute; unset is 1.3 × font size
  std::optional<WhiteSpace> white_space;
  std::optional<TextOverflow> text_overflow;
  std::optional<TextAlign> text_align;
  std::optional<int> line_clamp;
  // Multiplies the alpha of the colour the text would have (its own or the inherited one): a run
  // at 0.5 draws its characters half transparent in whatever colour the element's text takes.
  std::optional<float> alpha_scale;
  // Fills the box of a run's glyphs, line by line, behind them (a selection's highlight). Read on
  // a styled text's runs only; elements do not inherit it.
  std::optional<Hsla> background;

  // Copies every set property of `over` onto this one.
  void refine(const TextStyle& over);
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The fully inherited text style of one element, as the text layout reads it.
struct ResolvedTextStyle {
  Hsla color = black();
  std::string font_family = "DejaVu Sans";
  float font_size = 14;
  int font_weight = 400;
  bool italic = false, underline = false, strikethrough = false;
  float line_height = 0;  // pixels; 0 means 1.3 × font size
  WhiteSpace white_space = WhiteSpace::Normal;
  TextOverflow text_overflow = TextOverflow::Clip;
  TextAlign text_align = TextAlign::Left;
  int line_clamp = 0;  // 0: no limit
  float effective_line_height() const { return line_height > 0 ? line_height : font_size * 1.3f; }
  ResolvedTextStyle inherit(const TextStyle& s, float rem_size) const;
  friend bool operator==(const ResolvedTextStyle&, const ResolvedTextStyle&) = default;
};

struct Style;

// The fluent setters shared by elements and by style refinements. D provides `Style& style_mut()`;
// Style itself is one, so a hover closure writes `s.bg(c)` as the element would.
// Every setter exists for lvalues (returns D&) and rvalues (returns D&&, so a chain on a
// temporary moves into `child(...)` without copying the subtree).
template <class D>
class Styled {
 public:
#define KORVO_UI_SETTER(name, params, args, body) \
  D& name params& {                               \
    auto& s = static_cast<D*>(this)->style_mut(); \
    (void)s;                                      \
    body;                                         \
    return *static_cast<D*>(this);                \
  }                                               \
  D&& name params&& { return std::move(static_cast<D&>(*this).name args); }

  // Display and direction.
  KORVO_UI_SETTER(flex, (), (), s.display = Display::Flex)
  KORVO_UI_SETTER(block, (), (), s.display = Display::Block)
  KORVO_UI_SETTER(hidden, (), (), s.display = Display::None)
  KORVO_UI_SETTER(flex_row, (), (), s.direction = FlexDirection::Row)
  KORVO_UI_SETTER(flex_col, (), (), s.direction = FlexDirection::Column)
  KORVO_UI_SETTER(flex_wrap, (), (), s.wrap = true)
  // Flex item sizing.
  KORVO_UI_SETTER(flex_grow, (float g = 1), (g), s.grow = g)
  KORVO_UI_SETTER(flex_shrink, (float v = 1), (v), s.shrink = v)
  KORVO_UI_SETTER(flex_shrink_0, (), (), s.shrink = 0)
  KORVO_UI_SETTER(flex_basis, (Length b), (b), s.basis = b)
  // grow 1, shrink 1, basis 0: siblings share the free space equally.
  KORVO_UI_SETTER(flex_1, (), (), (s.grow = 1, s.shrink = 1, s.basis = korvo_ui::px(0)))
  KORVO_UI_SETTER(flex_auto, (), (), (s.grow = 1, s.shrink = 1, s.basis = Length{}))
  KORVO_UI_SETTER(flex_none, (), (), (s.grow = 0, s.shrink = 0))
  // Alignment.
  KORVO_UI_SETTER(items_start, (), (), s.align_items = Align::Start)
  KORVO_UI_SETTER(items_center, (), (), s.align_items = Align::Center)
  KORVO_UI_SETTER(items_end, (), (), s.align_items = Align::End)
  KORVO_UI_SETTER(items_stretch, (), (), s.align_items = Align::Stretch)
  KORVO_UI_SETTER(items_baseline, (), (), s.align_items = Align::Baseline)
  KORVO_UI_SETTER(self_start, (), (), s.align_self = Align::Start)
  KORVO_UI_SETTER(self_center, (), (), s.align_self = Align::Center)
  KORVO_UI_SETTER(self_end, (), (), s.align_self = Align::End)
  KORVO_UI_SETTER(self_stretch, (), (), s.align_self = Align::Stretch)
  KORVO_UI_SETTER(self_baseline, (), (), s.align_self = Align::Baseline)
  KORVO_UI_SETTER(justify_start, (), (), s.justify = Justify::Start)
  KORVO_UI_SETTER(justify_center, (), (), s.justify = Justify::Center)
  KORVO_UI_SETTER(justify_end, (), (), s.justify = Justify::End)
  KORVO_UI_SETTER(justify_between, (), (), s.justify = Justify::SpaceBetween)
  KORVO_UI_SETTER(justify_around, (), (), s.justify = Justify::SpaceAround)
  KORVO_UI_SETTER(gap, (Length g), (g), (s.column_gap = g, s.row_gap = g))
  KORVO_UI_SETTER(gap_x, (Length g), (g), s.column_gap = g)
  KORVO_UI_SETTER(gap_y, (Length g), (g), s.row_gap = g)
  // Sizes.
  KORVO_UI_SETTER(w, (Length v), (v), s.width = v)
  KORVO_UI_SETTER(h, (Length v), (v), s.height = v)
  KORVO_UI_SETTER(size, (Length v), (v), (s.width = v, s.height = v))
  KORVO_UI_SETTER(w_full, (), (), s.width = korvo_ui::relative(1))
  KORVO_UI_SETTER(h_full, (), (), s.height = korvo_ui::relative(1))
  // Width ÷ height: a box with one side settled (set, stretched or clamped) takes the other
  // from it; 0 leaves both sides to their own rules.
  KORVO_UI_SETTER(aspect_ratio, (float ratio), (ratio), s.aspect = ratio)
  KORVO_UI_SETTER(size_full, (), (),
                  (s.width = korvo_ui::relative(1), s.height = korvo_ui::relative(1)))
  KORVO_UI_SETTER(min_w, (Length v), (v), s.min_width = v)
  KORVO_UI_SETTER(min_h, (Length v), (v), s.min_height = v)
  KORVO_UI_SETTER(max_w, (Length v), (v), s.max_width = v)
  KORVO_UI_SETTER(max_h, (Length v), (v), s.max_height = v)
  KORVO_UI_SETTER(min_w_0, (), (), s.min_width = korvo_ui::px(0))
  KORVO_UI_SETTER(min_h_0, (), (), s.min_height = korvo_ui::px(0))
  // Padding and margin.
  KORVO_UI_SETTER(p, (Length v), (v), s.padding = (Edges<Length>{v, v, v, v}))
  KORVO_UI_SETTER(px, (Length v), (v), (s.padding.left = v, s.padding.right = v))
  KORVO_UI_SETTER(py, (Length v), (v), (s.padding.top = v, s.padding.bottom = v))
  KORVO_UI_SETTER(pt, (Length v), (v), s.padding.top = v)
  KORVO_UI_SETTER(pr, (Length v), (v), s.padding.right = v)
  KORVO_UI_SETTER(pb, (Length v), (v), s.padding.bottom = v)
  KORVO_UI_SETTER(pl, (Length v), (v), s.padding.left = v)
  KORVO_UI_SETTER(m, (Length v), (v), s.margin = (Edges<Length>{v, v, v, v}))
  KORVO_UI_SETTER(mx, (Length v), (v), (s.margin.left = v, s.margin.right = v))
  KORVO_UI_SETTER(my, (Length v), (v), (s.margin.top = v, s.margin.bottom = v))
  KORVO_UI_SETTER(mt, (Length v), (v), s.margin.top = v)
  KORVO_UI_SETTER(mr, (Length v), (v), s.margin.right = v)
  KORVO_UI_SETTER(mb, (Length v), (v), s.margin.bottom = v)
  KORVO_UI_SETTER(ml, (Length v), (v), s.margin.left = v)
  // Positioning: an absolute element is placed by its insets inside its parent's padding box.
  KORVO_UI_SETTER(absolute, (), (), s.position = Position::Absolute)
  KORVO_UI_SETTER(relative, (), (), s.position = Position::Relative)
  KORVO_UI_SETTER(top, (Length v), (v), s.insets.top = v)
  KORVO_UI_SETTER(right, (Length v), (v), s.insets.right = v)
  KORVO_UI_SETTER(bottom, (Length v), (v), s.insets.bottom = v)
  KORVO_UI_SETTER(left, (Length v), (v), s.insets.left = v)
  KORVO_UI_SETTER(inset, (Length v), (v), s.insets = (Edges<Length>{v, v, v, v}))
  // Borders and corners (logical pixels).
  KORVO_UI_SETTER(border, (float w), (w), s.border_widths = (Edges<float>{w, w, w, w}))
  KORVO_UI_SETTER(border_1, (), (), s.border_widths = (Edges<float>{1, 1, 1, 1}))
  KORVO_UI_SETTER(border_t, (float w = 1), (w), s.border_widths.top = w)
  KORVO_UI_SETTER(border_r, (float w = 1), (w), s.border_widths.right = w)
  KORVO_UI_SETTER(border_b, (float w = 1), (w), s.border_widths.bottom = w)
  KORVO_UI_SETTER(border_l, (float w = 1), (w), s.border_widths.left = w)
  KORVO_UI_SETTER(border_color, (Hsla c), (c), s.border_hsla = c)
  // Draws the border as dashes (as wide as the top border, following the corners) instead of
  // solid. Layout is the same either way.
  KORVO_UI_SETTER(border_dashed, (bool on = true), (on), s.border_dashed = on)
  KORVO_UI_SETTER(rounded, (Length r), (r),
                  s.radii = (Corners{r.value_px(), r.value_px(), r.value_px(), r.value_px()}))
  KORVO_UI_SETTER(rounded_full, (), (), s.radii = (Corners{9999, 9999, 9999, 9999}))
  KORVO_UI_SETTER(rounded_corners, (Corners c), (c), s.radii = c)
  // Paint.
  KORVO_UI_SETTER(bg, (Fill f), (f), s.background = std::move(f))
  KORVO_UI_SETTER(opacity, (float o), (o), s.opacity_factor = o)
  // The element's own paint (a canvas that fills its box with opaque pixels) covers its whole
  // box, as an opaque square background would: what it hides is not painted under it.
  KORVO_UI_SETTER(opaque, (bool on = true), (on), s.opaque_paint = on)
  KORVO_UI_SETTER(shadow, (BoxShadow b), (b), s.shadows.push_back(b))
  KORVO_UI_SETTER(overflow_hidden, (), (),
                  (s.overflow_x = Overflow::Hidden, s.overflow_y = Overflow::Hidden))
  KORVO_UI_SETTER(overflow_x_hidden, (), (), s.overflow_x = Overflow::Hidden)
  KORVO_UI_SETTER(overflow_y_hidden, (), (), s.overflow_y = Overflow::Hidden)
  KORVO_UI_SETTER(overflow_scroll, (), (),
                  (s.overflow_x = Overflow::Scroll, s.overflow_y = Overflow::Scroll))
  KORVO_UI_SETTER(overflow_x_scroll, (), (), s.overflow_x = Overflow::Scroll)
  KORVO_UI_SETTER(overflow_y_scroll, (), (), s.overflow_y = Overflow::Scroll)
  KORVO_UI_SETTER(cursor, (CursorStyle c), (c), (s.cursor_style = c, s.cursor_set = true))
  KORVO_UI_SETTER(cursor_pointer, (), (),
                  (s.cursor_style = CursorStyle::Pointer, s.cursor_set = true))
  KORVO_UI_SETTER(invisible, (), (), s.visible = false)
  // The pointer goes through the element's own area to what lies under it (an earlier sibling,
  // an ancestor); its children still take the pointer over theirs.
  KORVO_UI_SETTER(pointer_through, (), (), s.pointer_through = true)
  // Text.
  KORVO_UI_SETTER(text_color, (Hsla c), (c), s.text.color = c)
  KORVO_UI_SETTER(text_size, (Length v), (v), s.text.font_size = v)
  KORVO_UI_SETTER(font_family, (std::string f), (f), s.text.font_family = std::move(f))
  KORVO_UI_SETTER(font_weight, (int w), (w), s.text.font_weight = w)
  KORVO_UI_SETTER(font_bold, (), (), s.text.font_weight = 700)
  KORVO_UI_SETTER(italic, (), (), s.text.italic = true)
  KORVO_UI_SETTER(underline, (), (), s.text.underline = true)
  KORVO_UI_SETTER(line_through, (), (), s.text.strikethrough = true)
  KORVO_UI_SETTER(line_height, (Length v), (v), s.text.line_height = v)
  KORVO_UI_SETTER(whitespace_nowrap, (), (), s.text.white_space = WhiteSpace::Nowrap)
  KORVO_UI_SETTER(whitespace_normal, (), (), s.text.white_space = WhiteSpace::Normal)
  KORVO_UI_SETTER(text_ellipsis, (), (), s.text.text_overflow = TextOverflow::Ellipsis)
  KORVO_UI_SETTER(text_left, (), (), s.text.text_align = TextAlign::Left)
  KORVO_UI_SETTER(text_center, (), (), s.text.text_align = TextAlign::Center)
  KORVO_UI_SETTER(text_right, (), (), s.text.text_align = TextAlign::Right)
  KORVO_UI_SETTER(line_clamp, (int n), (n), s.text.line_clamp = n)
  // One line, clipped, ending in "…" when it does not fit.
  KORVO_UI_SETTER(truncate, (), (),
                  (s.overflow_x = Overflow::Hidden, s.text.white_space = WhiteSpace::Nowrap,
                   s.text.text_overflow = TextOverflow::Ellipsis))
#undef KORVO_UI_SETTER
};

struct Style : Styled<Style> {
  Style& style_mut() { return *this; }

  Display display = Display::Block;
  FlexDirection direction = FlexDirection::Row;
  bool wrap = false;  // a flex row breaks onto more lines where its items do not fit
  Align align_items = Align::Stretch;
  std::optional<Align> align_self;
  Justify justify = Justify::Start;
  Position position = Position::Relative;
  Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;
  CursorStyle cursor_style = CursorStyle::Arrow;
  bool cursor_set = false;
  bool visible = true;
  bool pointer_through = false;

  float grow = 0, shrink = 1;
  Length basis;
  Length width, height, min_width, min_height, max_width, max_height;
  float aspect = 0;
  Edges<Length> padding, margin, insets;
  Length column_gap, row_gap;

  Edges<float> border_widths;
  Hsla border_hsla;
  bool border_dashed = false;
  Corners radii;
  Fill background;
  float opacity_factor = 1;
  bool opaque_paint = false;
  std::vector<BoxShadow> shadows;
  TextStyle text;
};

// A hover, active or drag-over refinement: edits a copy of the element's style.
using StyleRefinement = std::function<void(Style&)>;

}  // namespace korvo_ui
