// korvo/gui/terminal/theme_tokens.cpp — defaults and builders of the colour record.
#include "korvo/gui/terminal/theme_tokens.h"

#include "korvo_protocol/frame.h"

#include <algorithm>

namespace korvo::gui::terminal {
namespace {

// The form theme's border is drawn over the panes' own colours; at full strength it reads as a
// hard line, so it is kept translucent whatever its source.
constexpr float kBorderAlpha = 0.55f;

Rgba with_alpha(Rgba c, float a) {
  c.a = a;
  return c;
}

// Every 8-bit colour goes through this division, so equal bytes give equal floats and exact
// comparison works.
Rgba from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace

Rgba rgb_hex(std::uint32_t hex) {
  // The casts keep the low byte of each shift: for 0x7AA2F7, shifting by 8 leaves 0x7AA2, of which
  // 0xA2 is green. Bits above the lowest 24 are dropped.
  return from_bytes(static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                    static_cast<std::uint8_t>(hex));
}

UiThemeColors default_ui_theme_colors() {
  // The order is c1 to c18, which `ansi_palette` and `theme_tokens_from_ui` address by number, so
  // an entry cannot be moved without changing the tokens taken from it.
  constexpr std::uint32_t kHex[18] = {0x060608, 0x111116, 0x121215, 0x1E1E24, 0x26262E, 0x8E8E9E,
                                      0xA0A0B0, 0x8E8E9E, 0xD8DDE9, 0xD8DDE9, 0x7AA2F7, 0x2F4F7F,
                                      0x26262E, 0x8C8C96, 0x7FD88F, 0x7DCFFF, 0xE0AF68, 0xF07178};
  UiThemeColors c;
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = rgb_hex(kHex[i]);
  return c;
}

AnsiColors ansi_palette(const UiThemeColors& c) {
  // c1 .. c18 as the theme names them.
  auto at = [&](int n) { return c[static_cast<std::size_t>(n - 1)]; };
  // A theme counts as dark when its text (c10) is brighter than its background (c2); equal
  // luminance counts as light.
  const bool dark = luminance(at(10)) > luminance(at(2));
  float value_sum = 0, saturation_sum = 0;
  // These are the theme's red, green, yellow and cyan, the same four that fill slots 1, 2, 3 and 6
  // below.
  for (int n : {18, 15, 17, 16}) {
    const Rgba& x = at(n);
    const float value = std::max({x.r, x.g, x.b});
    const float low = std::min({x.r, x.g, x.b});
    value_sum += value;
    // Black has value 0 and no saturation; the test avoids dividing by zero.
    saturation_sum += value == 0 ? 0 : (value - low) / value;
  }
  // `k` is the distance between the highest and lowest channel of a colour with value `v` and
  // saturation `s`. The default theme gives v about 234 and s about 0.497 in byte terms, so k is
  // about 116 and blue becomes roughly (118, 118, 234).
  const float v = value_sum / 4, s = saturation_sum / 4, k = v * s;
  const Rgba blue{v - k, v - k, v, 1}, magenta{v, v - k, v, 1};
  AnsiColors a;
  a[0] = dark ? at(1) : at(10);
  // Slots 1 to 6 and their bright partners 9 to 14 share one colour; only black, white and their
  // bright forms depend on `dark`.
  a[1] = a[9] = at(18);
  a[2] = a[10] = at(15);
  a[3] = a[11] = at(17);
  a[4] = a[12] = blue;
  a[5] = a[13] = magenta;
  a[6] = a[14] = at(16);
  a[7] = dark ? at(9) : at(3);
  a[8] = dark ? at(6) : at(8);
  a[15] = dark ? at(10) : at(1);
  return a;
}

ThemeTokens default_theme_tokens() {
  ThemeTokens t;
  t.window_bg = rgb_hex(0x060608);
  t.bg = rgb_hex(0x111116);
  t.sidebar_bg = rgb_hex(0x121215);
  t.fg = rgb_hex(0xD8DDE9);
  t.panel = rgb_hex(0x1E1E24);
  t.panel_dim = rgb_hex(0x141419);
  t.panel_muted = rgb_hex(0x181818);
  t.border = with_alpha(rgb_hex(0x26262E), kBorderAlpha);
  t.border_strong = rgb_hex(0x8C8C96);
  t.accent = rgb_hex(0x7AA2F7);
  t.branch = rgb_hex(0xBB9AF7);
  t.muted = rgb_hex(0x8E8E9E);
  t.panel_fg = rgb_hex(0xE8E8EC);
  t.selection_bg = rgb_hex(0x2F4F7F);
  t.selection_fg = rgb_hex(0xFFFFFF);
  t.ok = rgb_hex(0x7FD88F);
  t.alert = rgb_hex(0xF07178);
  t.ansi = ansi_palette(default_ui_theme_colors());
  return t;
}

Rgba resolve_packed(std::uint32_t packed, const Rgba& default_color, const AnsiColors& ansi) {
  // The tag is read here rather than through decode_color's variant: this runs several times
  // for every visible cell of every frame.
  const std::uint32_t tag = packed >> 24;
  // The lower 24 bits are ignored here, so 0x00ABCDEF is the default colour too.
  if (tag == 0) return default_color;
  if (tag == 1) {
    // Only the low byte counts as the index; bits 8 to 23 have no effect.
    const auto index = static_cast<std::uint8_t>(packed);
    if (index < 16) return ansi[index];
    const auto v = *korvo_protocol::frame::palette_rgb(index);
    return from_bytes(v.r, v.g, v.b);
  }
  // Every remaining tag ends here, so 0x7F010203 gives the same colour as 0x02010203.
  return from_bytes(static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                    static_cast<std::uint8_t>(packed));
}

ThemeTokens theme_from_colors(const FormThemeColors& colors) {
  ThemeTokens t = default_theme_tokens();
  const AnsiColors ansi = t.ansi;
  // Only colours the daemon actually set replace a slot; tag 0 keeps the default.
  auto take = [&](std::size_t slot, std::initializer_list<Rgba*> targets) {
    const std::uint32_t packed = colors[slot];
    if ((packed >> 24) == 0) return;
    // Tag 0 has already returned, so the empty default colour passed here is never the result.
    const Rgba c = resolve_packed(packed, Rgba{}, ansi);
    for (Rgba* target : targets) *target = c;
  };
  // The enumerators are positions in the wire order, from kSurface at 0 to kError at 9, and index
  // `colors` directly. Reordering them would send colours to the wrong tokens.
  enum : std::size_t {
    kSurface,
    kBorder,
    kText,
    kSubtext0,
    kSubtext1,
    kAccent,
    kAccentText,
    kDivider,
    kRule,
    kError
  };
  take(kSurface, {&t.panel, &t.panel_muted});
  take(kBorder, {&t.border, &t.border_strong});
  take(kText, {&t.fg, &t.panel_fg});
  take(kSubtext0, {&t.muted});
  take(kAccent, {&t.accent});
  take(kRule, {&t.sidebar_bg, &t.panel_dim});
  take(kError, {&t.alert});
  // A border colour taken above arrives with alpha 1, so the translucency is put back after all
  // the `take` calls.
  t.border.a = kBorderAlpha;
  return t;
}

ThemeTokens theme_tokens_from_ui(const UiThemeColors& c) {
  // Theme colours are numbered from 1, so at(1) is c[0] and `n` must stay within 1 to 18.
  auto at = [&](int n) { return c[static_cast<std::size_t>(n - 1)]; };
  ThemeTokens t;
  t.window_bg = at(1);
  t.bg = at(2);
  t.sidebar_bg = at(3);
  t.fg = at(10);
  t.panel = at(4);
  t.panel_dim = at(3);
  t.panel_muted = at(4);
  t.border = with_alpha(at(13), kBorderAlpha);
  t.border_strong = at(14);
  t.accent = at(11);
  t.branch = at(15);
  t.muted = at(8);
  t.panel_fg = at(10);
  t.selection_bg = at(12);
  t.selection_fg = at(10);
  t.ok = at(15);
  t.alert = at(18);
  t.ansi = ansi_palette(c);
  return t;
}

}  // namespace korvo::gui::terminal
