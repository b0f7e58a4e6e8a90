/*
 * Supplies the font and the text styles for code in the diff. code_font remembers the last family
 * it resolved in function statics, while syntax_style looks the token kind up in a fixed table and
 * reads the colour from the theme it is given, so a change of theme needs no reset here.
 */
#include "korvo/gui/diff/code_style.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>

#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::diff {
namespace {

enum class Emphasis : std::uint8_t { None, Bold, Italic };
enum class SpanColor : std::uint8_t { Palette, Muted, Fg };

struct SpanLook {
  SpanColor color;
  std::uint8_t palette;  // read for SpanColor::Palette
  Emphasis emphasis;
};

// Token kinds 0 to 11 in order.
constexpr SpanLook kSpanLooks[] = {
    {SpanColor::Palette, 5, Emphasis::None},  {SpanColor::Palette, 2, Emphasis::None},
    {SpanColor::Palette, 3, Emphasis::None},  {SpanColor::Muted, 0, Emphasis::Italic},
    {SpanColor::Palette, 4, Emphasis::None},  {SpanColor::Palette, 6, Emphasis::None},
    {SpanColor::Palette, 4, Emphasis::Bold},  {SpanColor::Fg, 0, Emphasis::Bold},
    {SpanColor::Fg, 0, Emphasis::Italic},     {SpanColor::Palette, 6, Emphasis::None},
    {SpanColor::Palette, 3, Emphasis::None},  {SpanColor::Palette, 3, Emphasis::None},
};

}  // namespace

CodeFont code_font(const std::string& terminal_font, float ui_font_size) {
  // Every frame asks, and the font database asks fontconfig each time.
  static std::string last_wanted, last_family;
  // An empty last_family marks the first call. Without that test an empty terminal_font would
  // equal the still empty last_wanted and return no family at all.
  if (last_family.empty() || terminal_font != last_wanted) {
    // Keeps the name asked for, not the one found, so a font that is not installed does not repeat
    // the fallback search on each frame.
    last_wanted = terminal_font;
    last_family = QFontDatabase::hasFamily(QString::fromStdString(terminal_font))
                      ? terminal_font
                      : QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont))
                            .family()
                            .toStdString();
  }
  return {last_family, style::sized(ui_font_size, -1)};
}

korvo_ui::TextStyle syntax_style(const style::Theme& theme, std::uint8_t kind) {
  korvo_ui::TextStyle out;
  // The table has 12 entries, so kind 12 is the first to get the default style; kind 6 gives
  // terminal colour 4 at weight 700.
  if (kind >= std::size(kSpanLooks)) return out;
  const SpanLook& look = kSpanLooks[kind];
  switch (look.color) {
    case SpanColor::Palette:
      out.color = style::to_hsla(theme.terminal[look.palette]);
      break;
    case SpanColor::Muted:
      out.color = style::to_hsla(theme.muted);
      break;
    case SpanColor::Fg:
      out.color = style::to_hsla(theme.fg);
      break;
  }
  if (look.emphasis == Emphasis::Bold) out.font_weight = 700;
  if (look.emphasis == Emphasis::Italic) out.italic = true;
  return out;
}

}  // namespace korvo::gui::diff
