// korvo/gui/style/tabs.cpp — tabs, the strip tab, the icon toggle frame and the fading title.
#include "korvo/gui/style/tabs.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/style/fill.h"
#include "korvo_ui/text_layout.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

namespace {

// The hover fill's corner class for tabs: G.
constexpr std::uint8_t kTabCorners = 2;


// What the three tab builders share.
korvo_ui::Element tab_frame(std::string id, float font_size) {
  // Corners, colours, cursor and hover are left out here because the three builders differ in
  // them; each adds its own on top of this shared geometry.
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(rem(0.5))
      .h(px(26))
      .px(rem(0.75))
      .text_size(px(font_size));
}

// 12 px while the corner-radius setting rounds anything, so a strip reads as one family of pills
// whatever G is; square when G is 0 (energy mode).
float strip_radius() { return corner_radius() > 0 ? 12.0f : 0.0f; }

// Length of the UTF-8 sequence that starts with byte `b` (1 for a stray continuation byte, so a
// broken text still advances).
std::size_t utf8_length(unsigned char b) {
  // Tested from the largest lead byte down, so 0xC3 falls through to 2 and a byte below 0xC0 to 1.
  // The result can reach past the end of a truncated text, so both callers clamp it to the bytes
  // that remain.
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string tab_id(std::string_view name, std::size_t index) {
  // ("korvo-browser-tab", 2) gives "korvo-browser-tab-2".
  return fmt::format("{}-{}", name, index);
}

korvo_ui::Element tab_item(std::string id, korvo_ui::Element content, bool selected,
                           const Theme& theme, float font_size) {
  // Converted here and captured by value, so the stored hover callback keeps no reference to
  // `theme`.
  const korvo_ui::Hsla hover_text = to_hsla(theme.panel_fg);
  korvo_ui::Element tab =
      tab_frame(std::move(id), font_size)
          .rounded(px(corner_radius()))
          .cursor_pointer()
          .text_color(to_hsla(selected ? theme.panel_fg : theme.muted))
          .hover([hover_text](korvo_ui::Style& s) { s.text_color(hover_text); });
  // The fill has to go in before the content, as an earlier child, so that the content is drawn
  // over it. When selected, the resting and hover colours are both `panel`, so there is nothing to
  // ease.
  tab =
      tinted_child(std::move(tab), selected ? theme.panel : kTransparent, theme.panel, kTabCorners);
  return std::move(tab).child(std::move(content));
}

korvo_ui::Element tab_item(std::string id, std::string label, bool selected, const Theme& theme,
                           float font_size) {
  return tab_item(std::move(id), korvo_ui::text(std::move(label)), selected, theme, font_size);
}

korvo_ui::Element tab_disabled(std::string id, std::string label, const Theme& theme,
                               float font_size) {
  return tab_frame(std::move(id), font_size)
      .rounded(px(corner_radius()))
      .text_color(to_hsla(theme.muted))
      .opacity(kDisabledTabOpacity)
      .child(korvo_ui::text(std::move(label)));
}

korvo_ui::Element strip_tab(std::string id, std::string label, bool selected, GlideTarget target,
                            const Theme& theme, float font_size) {
  const korvo_ui::Hsla hover_text = to_hsla(theme.panel_fg);
  const korvo_ui::Hsla hover_bg = to_hsla(theme.panel_fg.with_alpha(0.08f));
  const korvo_ui::Hsla hover_border = to_hsla(theme.border);
  // The transparent border already takes up its 1 px at rest; hovering only recolours it, so the
  // label does not shift.
  korvo_ui::Element tab = tab_frame(std::move(id), font_size)
                              .rounded(px(strip_radius()))
                              .border_1()
                              .border_color(to_hsla(kTransparent))
                              .cursor_pointer()
                              .text_color(to_hsla(selected ? theme.panel_fg : theme.muted))
                              .hover([=](korvo_ui::Style& s) {
                                s.text_color(hover_text);
                                // A selected tab keeps its own background and border under the
                                // pointer, because the strip's glide highlight already marks it.
                                if (!selected) s.bg(hover_bg).border_color(hover_border);
                              });
  // An empty `target` is accepted: the tab then reports nothing. The callback holds its own copy
  // of `target`, since it runs later, during prepaint.
  if (selected && target) {
    // The reporter covers the padding box, inside the tab's 1 px border; the highlight wants the
    // whole tab.
    tab.relative().child(
        bounds_reporter([target](QRectF b) { *target = b.adjusted(-1, -1, 1, 1); }));
  }
  return std::move(tab).child(korvo_ui::text(std::move(label)));
}

korvo_ui::Element icon_toggle_frame(std::string id, bool on, bool enabled, const Theme& theme) {
  // The same two colours serve the resting on look and the hover look of an off toggle, so the two
  // cannot drift apart.
  const korvo_ui::Hsla on_bg = to_hsla(theme.panel_fg.with_alpha(0.08f));
  const korvo_ui::Hsla on_border = to_hsla(theme.border);
  korvo_ui::Element frame = korvo_ui::div()
                                .id(std::move(id))
                                .flex()
                                .items_center()
                                .justify_center()
                                .flex_shrink_0()
                                .size(px(26))
                                .rounded(px(strip_radius()))
                                .border_1();
  if (on) {
    frame.border_color(on_border).bg(on_bg);
  } else {
    // Keeps the 1 px border in place while off, so the hover look changes colours and not
    // geometry.
    frame.border_color(to_hsla(kTransparent));
    if (enabled) {
      frame.hover([=](korvo_ui::Style& s) { s.bg(on_bg).border_color(on_border); });
    }
  }
  // Independent of `on`: a toggle that is on but disabled keeps its outline and background, dimmed
  // to 0.35 as a whole.
  if (enabled) {
    frame.cursor_pointer();
  } else {
    frame.opacity(kDisabledTabOpacity);
  }
  return frame;
}

std::vector<FadeRun> fade_runs(std::string_view text, float width, float max_width,
                               const std::function<float(std::size_t)>& x_at) {
  std::vector<FadeRun> runs;
  if (max_width >= width) return runs;
  // Negative when `max_width` is under 32, in which case even the first character may start partly
  // faded.
  const float fade_start = max_width - kFadeWidth;
  std::size_t s = 0;
  while (s < text.size()) {
    const std::size_t e =
        std::min(text.size(), s + utf8_length(static_cast<unsigned char>(text[s])));
    const float x0 = x_at(s);
    // `x_at` is not asked for the end of the text; the last character's right edge is the text's
    // full width.
    const float x1 = e < text.size() ? x_at(e) : width;
    // With a `max_width` of 60 the fade starts at 28: a character spanning 30 to 40 has its centre
    // at 35 and gets 7/32, and one centred at 65 gets 37/32, clamped to 1.
    const float f = std::clamp(((x0 + x1) / 2 - fade_start) / kFadeWidth, 0.0f, 1.0f);
    // One run hides the whole remainder, and the loop stops without measuring the hidden
    // characters.
    if (f >= 1) {
      runs.push_back({s, text.size(), 1});
      break;
    }
    // Characters before the fade zone get no run. The runs come out in ascending order without
    // overlap, which `faded_text` relies on when it fills the gaps between them.
    if (f > 0) runs.push_back({s, e, f});
    s = e;
  }
  return runs;
}

korvo_ui::Element faded_text(korvo_ui::Window& window, std::string text, const Font& font,
                             float font_size, float max_width) {
  auto styled = [&](korvo_ui::Element e) {
    e.font_family(font.family)
        .text_size(px(font_size))
        .font_weight(font.weight)
        .whitespace_nowrap();
    if (font.italic) e.italic();
    return e;
  };
  // Must match what `styled` sets on the element; otherwise the measured positions would not be
  // those of the drawn glyphs.
  korvo_ui::ResolvedTextStyle style;
  style.font_family = font.family;
  style.font_size = font_size;
  style.font_weight = font.weight;
  style.italic = font.italic;
  style.white_space = korvo_ui::WhiteSpace::Nowrap;
  const std::vector<korvo_ui::TextRun> whole{korvo_ui::TextRun{text, {}}};
  const korvo_ui::ShapedText& shaped =
      window.text_cache().shape(whole, style, -1, window.rem_size());
  // The line count is checked before `lineAt(0)` is used below. A text exactly `max_width` wide
  // counts as fitting, as it does in `fade_runs`.
  if (text.empty() || !shaped.layout || shaped.layout->lineCount() == 0 ||
      max_width >= shaped.width) {
    return styled(korvo_ui::text(std::move(text)));
  }

  // The layout counts in UTF-16 units; walk both offsets together so each byte offset of a
  // character's start maps to its glyph's x.
  const QTextLine line = shaped.layout->lineAt(0);
  // One entry per byte plus one for the end. For "a", a four-byte character and "b" the table is
  // 0, 1, 1, 1, 1, 3, 4.
  std::vector<int> utf16_at(text.size() + 1, 0);
  int u16 = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n =
        std::min(text.size() - i, utf8_length(static_cast<unsigned char>(text[i])));
    for (std::size_t k = 0; k < n; ++k) utf16_at[i + k] = u16;
    // A four-byte UTF-8 sequence is a surrogate pair in UTF-16; shorter sequences take one unit.
    u16 += n == 4 ? 2 : 1;
    i += n;
  }
  utf16_at[text.size()] = u16;
  auto x_at = [&](std::size_t byte) { return static_cast<float>(line.cursorToX(utf16_at[byte])); };

  std::vector<korvo_ui::TextRun> runs;
  std::size_t at = 0;
  for (const FadeRun& r : fade_runs(text, shaped.width, max_width, x_at)) {
    // The unfaded stretch before this run. For "abcdefghij" with a first run of {3, 4} this adds
    // "abc", then "d" follows with its alpha scaled.
    if (r.start > at) runs.push_back({text.substr(at, r.start - at), {}});
    korvo_ui::TextStyle faded;
    faded.alpha_scale = 1 - r.fade;
    runs.push_back({text.substr(r.start, r.end - r.start), faded});
    at = r.end;
  }
  // Reached when no run extends to the end, as with a single 100 px character at a `max_width` of
  // 90: its centre, 50, lies before the fade start, 58, so it stays plain.
  if (at < text.size()) runs.push_back({text.substr(at), {}});
  return styled(korvo_ui::styled_text(std::move(runs)));
}

}  // namespace korvo::gui::style
