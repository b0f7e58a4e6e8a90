// korvo_ui/style.cpp — inheritance of text properties down the element tree.
#include "korvo_ui/style.h"

namespace korvo_ui {

// Combines text styles in two ways: refine lays the set properties of one partial style over
// another, while inherit applies a partial style to a parent's resolved one and yields concrete
// values. In both, an unset property leaves the existing value alone, but one set to false or 0
// counts as set and overrides. The background is merged by refine and ignored by inherit.
void TextStyle::refine(const TextStyle& over) {
  if (over.color) color = over.color;
  if (over.font_family) font_family = over.font_family;
  if (over.font_size) font_size = over.font_size;
  if (over.font_weight) font_weight = over.font_weight;
  if (over.italic) italic = over.italic;
  if (over.underline) underline = over.underline;
  if (over.strikethrough) strikethrough = over.strikethrough;
  if (over.line_height) line_height = over.line_height;
  if (over.white_space) white_space = over.white_space;
  if (over.text_overflow) text_overflow = over.text_overflow;
  if (over.text_align) text_align = over.text_align;
  if (over.line_clamp) line_clamp = over.line_clamp;
  if (over.alpha_scale) alpha_scale = over.alpha_scale;
  if (over.background) background = over.background;
}

ResolvedTextStyle ResolvedTextStyle::inherit(const TextStyle& s, float rem_size) const {
  ResolvedTextStyle r = *this;
  if (s.color) r.color = *s.color;
  if (s.font_family) r.font_family = *s.font_family;
  // A font size in a fraction is of the inherited size, as em.
  if (s.font_size) r.font_size = s.font_size->resolve(font_size, rem_size).value_or(font_size);
  if (s.font_weight) r.font_weight = *s.font_weight;
  if (s.italic) r.italic = *s.italic;
  if (s.underline) r.underline = *s.underline;
  if (s.strikethrough) r.strikethrough = *s.strikethrough;
  if (s.line_height) {
    // Uses the new font size, so the size must be resolved first: relative(1.5) at size 20 gives
    // 30. An auto length gives 0, which effective_line_height reads as 1.3 times the font size.
    r.line_height = s.line_height->resolve(r.font_size, rem_size).value_or(0.0f);
  }
  if (s.white_space) r.white_space = *s.white_space;
  if (s.text_overflow) r.text_overflow = *s.text_overflow;
  if (s.text_align) r.text_align = *s.text_align;
  if (s.line_clamp) r.line_clamp = *s.line_clamp;
  // Comes after the colour is settled, so that it fades the style's own colour where there is one.
  // The fade stays in the resolved colour, and styles inheriting from this result start from it.
  if (s.alpha_scale) r.color = r.color.opacity(*s.alpha_scale);
  return r;
}

}  // namespace korvo_ui
