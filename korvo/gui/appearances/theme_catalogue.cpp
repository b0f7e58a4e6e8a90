// korvo/gui/appearances/theme_catalogue.cpp — the palettes, their lookup, and the window theme
// and sides built from them.
#include "korvo/gui/appearances/theme_catalogue.h"

#include <array>
#include <cstdint>

#include "korvo/settings.h"

namespace korvo::gui::appearances {
namespace {

// One palette as its #RRGGBB bytes, in slot order (ramp0 .. ramp9, accent, selection, border,
// subtle, green, cyan, yellow, red).
struct CatalogueRow {
  // Must stay under 32 bytes, because length_mask shifts a 32-bit one by this size.
  std::string_view id;
  // An entry's position decides its role, since palette_of copies by index: 10 is the accent, 17
  // the red. A list with fewer than 18 values still compiles and leaves the last slots 0.
  std::array<std::uint32_t, 18> hex;
};

// The lookup does not depend on the alphabetical order: find_row scans from the top and returns
// the first match. The neutrals need not climb evenly, so do not sort them: in "dracula" ramp3
// (0x21222C) is darker than ramp2 (0x333647).
constexpr CatalogueRow kRows[] = {
    {"baitong",
     {0x081B1B, 0x112A2A, 0x173838, 0x1D4646, 0x255454, 0x326B6B, 0x4B8585, 0x6FA5A5, 0x87CEFA,
      0x33FF33, 0xFF00FF, 0x254D32, 0x326B6B, 0xFF66FF, 0x33FF33, 0x68FDFE, 0x1AE642, 0xF77272}},
    {"catppuccin-frappe",
     {0x232634, 0x292C3C, 0x303446, 0x414559, 0x51576D, 0x737994, 0x838BA7, 0xA5ADCE, 0xB5BFE2,
      0xC6D0F5, 0xCA9EE6, 0x463E5E, 0x51576D, 0x838BA7, 0xA6D189, 0x81C8BE, 0xEF9F76, 0xE78284}},
    {"catppuccin-latte",
     {0xEFF1F5, 0xE6E9EF, 0xDCE0E8, 0xCCD0DA, 0xBCC0CC, 0x9CA0B0, 0x7C8090, 0x6C6F85, 0x50526C,
      0x4C4F69, 0x40A02B, 0xC6E8A8, 0xACB0BE, 0x7C8090, 0x40A02B, 0x179299, 0xDF8E1D, 0xD20F39}},
    {"catppuccin-macchiato",
     {0x181926, 0x1E2030, 0x24273A, 0x363A4F, 0x494D64, 0x6E738D, 0x8087A2, 0xA5ADCB, 0xB8C0E0,
      0xCAD3F5, 0xC6A0F6, 0x3B3254, 0x494D64, 0x8087A2, 0xA6DA95, 0x8BD5CA, 0xF5A97F, 0xED8796}},
    {"catppuccin-mocha",
     {0x11111B, 0x181825, 0x1E1E2E, 0x313244, 0x45475A, 0x6C7086, 0x7F849C, 0xA6ADC8, 0xBAC2DE,
      0xCDD6F4, 0xCBA6F7, 0x3F3359, 0x45475A, 0x7F849C, 0xA6E3A1, 0x94E2D5, 0xFAB387, 0xF38BA8}},
    {"dracula",
     {0x1A1B23, 0x282A36, 0x333647, 0x21222C, 0x3C3F52, 0x565869, 0x6272A4, 0xA0A4C0, 0xCCCEE0,
      0xF8F8F2, 0xBD93F9, 0x44475A, 0x44475A, 0x6272A4, 0x50FA7B, 0x8BE9FD, 0xFFB86C, 0xFF5555}},
    {"grass",
     {0x052012, 0x0A361D, 0x104C28, 0x082C18, 0x155830, 0x367850, 0x54966C, 0xA8C898, 0xC8E0AE,
      0xFFF0A5, 0xBEE632, 0x1A6C3A, 0x287648, 0x56A66C, 0x8FD07A, 0x5ED6B0, 0xF2C84E, 0xF06A5A}},
    {"gruvbox",
     {0x1D2021, 0x282828, 0x3C3836, 0x32302F, 0x504945, 0x665C54, 0x7C6F64, 0xA89984, 0xBDAE93,
      0xEBDBB2, 0xFABD2F, 0x453D21, 0x504945, 0x928374, 0xB8BB26, 0x8EC07C, 0xFE8019, 0xFB4934}},
    {"gruvbox-light",
     {0xFBF1C7, 0xF2E5BC, 0xEBDBB2, 0xD5C4A1, 0xBDAE93, 0xA89984, 0x928374, 0x665C54, 0x504945,
      0x3C3836, 0xAF3A03, 0xE0C68A, 0xBDAE93, 0x7C6F64, 0x79740E, 0x427B58, 0xB57614, 0x9D0006}},
    {"homebrew",
     {0x000000, 0x040A04, 0x081608, 0x061006, 0x0E240E, 0x1E4C1E, 0x2E6C2E, 0x22B422, 0x2EE02E,
      0x3CFF3C, 0x00FF41, 0x0A3A0A, 0x1A4E1A, 0x2EA82E, 0x35E035, 0x5EFFB0, 0xC8FF3C, 0xFF6050}},
    {"mono",
     {0x070707, 0x121212, 0x1E1E1E, 0x181818, 0x282828, 0x4A4A4A, 0x686868, 0x939393, 0xB6B6B6,
      0xECECEC, 0xEAEAEA, 0x333333, 0x525252, 0x909090, 0x828282, 0xA6A6A6, 0xC8C8C8, 0xE6E6E6}},
    {"noir",
     {0x070709, 0x111116, 0x202028, 0x1A1A20, 0x25252D, 0x4A4A54, 0x686873, 0x93939F, 0xB6B6C0,
      0xE7E7ED, 0xC6FF1A, 0x33450E, 0x383840, 0x8C8C96, 0x8FBC7A, 0x6FC6A3, 0xE09A4D, 0xE06C66}},
    {"nord",
     {0x242933, 0x2E3440, 0x3B4252, 0x292F3A, 0x434C5E, 0x4C566A, 0x616E88, 0xB0B8C8, 0xD8DEE9,
      0xECEFF4, 0x88C0D0, 0x3B4A5E, 0x434C5E, 0x6A7690, 0xA3BE8C, 0x8FBCBB, 0xEBCB8B, 0xBF616A}},
    {"ocean",
     {0x02102A, 0x061D42, 0x0C2E5E, 0x05224A, 0x123A6E, 0x355886, 0x5276A4, 0x8FA8C8, 0xB8CCE6,
      0xE8F2FF, 0x46C6FF, 0x123E76, 0x2A4E80, 0x5A86C0, 0x6FCF97, 0x4FD6C8, 0xF2C14E, 0xF06A6A}},
    {"paper",
     {0xFFFDF5, 0xF2EEDE, 0xE9E5D7, 0xE0DCCF, 0xD8D5C7, 0xC8C4B7, 0xAAAAAA, 0x77746C, 0x555555,
      0x000000, 0x1E6FCC, 0xD8D5C7, 0xC8C4B7, 0x1E6FCC, 0x216609, 0x158C86, 0xB58900, 0xCC3E28}},
    {"papercolor",
     {0xFFFFFF, 0xEEEEEE, 0xE4E4E4, 0xDADADA, 0xD0D0D0, 0xC6C6C6, 0xBCBCBC, 0x6C6C6C, 0x555555,
      0x444444, 0x005F87, 0xAFD7FF, 0xBCBCBC, 0x005F87, 0x008700, 0x0087AF, 0xAF5F00, 0xAF0000}},
    {"quattro-rally",
     {0x181926, 0x1E2030, 0x24273A, 0x363A4F, 0x494D64, 0x6E738D, 0x8087A2, 0xA5ADCB, 0xB8C0E0,
      0xCAD3F5, 0xDBC66F, 0x3A3416, 0x5A5130, 0x9A8A50, 0x94A143, 0xB8CF6A, 0xE0A154, 0xCF5A44}},
    {"redsands",
     {0x1F0A06, 0x38120C, 0x4E1C12, 0x2C0E08, 0x5C261A, 0x8A4A38, 0xA86854, 0xC89A80, 0xDCBA9C,
      0xF2DABA, 0xFF8A3C, 0x702E1E, 0x7C3C2A, 0xBA6E4C, 0xA6BF5E, 0x5EC8A8, 0xFFB454, 0xFF6A5A}},
    {"rose-pine",
     {0x16141F, 0x191724, 0x1F1D2E, 0x21202E, 0x26233A, 0x403D52, 0x524F67, 0x6E6A86, 0x908CAA,
      0xE0DEF4, 0xEBBCBA, 0x403D52, 0x403D52, 0x908CAA, 0x95B1AC, 0x9CCFD8, 0xF6C177, 0xEB6F92}},
    {"rose-pine-dawn",
     {0xFFFAF3, 0xFAF4ED, 0xF8F0E7, 0xF4EDE8, 0xF2E9E1, 0xDFDAD9, 0xCECACD, 0x9893A5, 0x797593,
      0x464261, 0xD7827E, 0xDFDAD9, 0xCECACD, 0x797593, 0x6D8F89, 0x56949F, 0xEA9D34, 0xB4637A}},
    {"rose-pine-moon",
     {0x1F1D30, 0x232136, 0x2A273F, 0x2A283E, 0x393552, 0x44415A, 0x56526E, 0x6E6A86, 0x908CAA,
      0xE0DEF4, 0xEA9A97, 0x44415A, 0x44415A, 0x908CAA, 0x95B1AC, 0x9CCFD8, 0xF6C177, 0xEB6F92}},
    {"sky",
     {0xF5F8FC, 0xEBF1F9, 0xE1EAF5, 0xD6E1F0, 0xC4D3E8, 0x93A4BD, 0x74849E, 0x566579, 0x42505F,
      0x2F3A48, 0x2477C7, 0xCBE2F7, 0xC0CDE0, 0x6A7A92, 0x3F8F56, 0x1C8F88, 0xC07D12, 0xCC3B52}},
    {"sunset",
     {0x160A1E, 0x221030, 0x2E1640, 0x1C0D2A, 0x3A1D50, 0x5A3A70, 0x7A5A90, 0xB89AD0, 0xD6BCE8,
      0xF6E8FF, 0xFF5FD0, 0x4A2466, 0x4A2A64, 0x8A5AA8, 0x5FE0A8, 0x5FD6E0, 0xFFB54F, 0xFF5F8F}},
    {"tokyo-night",
     {0x16161E, 0x1A1B26, 0x1F2335, 0x24283B, 0x292E42, 0x32344A, 0x444B6A, 0x787C99, 0xACB0D0,
      0xA9B1D6, 0x7AA2F7, 0x292E42, 0x32344A, 0x7DA6FF, 0x9ECE6A, 0x0DB9D7, 0xE0AF68, 0xF7768E}},
};

// Short names the daemon's themes also go by. "gruvbox" is the dark palette itself, not an alias
// of "gruvbox-light".
struct Alias {
  // Compared only after every row has missed, so a name equal to a row's id would never be
  // reached.
  std::string_view name;
  // Must be the id of a row in kRows, because theme_catalogue dereferences the row found for it
  // without a null check.
  std::string_view target;
};
constexpr Alias kAliases[] = {
    {"latte", "catppuccin-latte"},     {"mocha", "catppuccin-mocha"},
    {"frappe", "catppuccin-frappe"},   {"macchiato", "catppuccin-macchiato"},
    {"gruvboxlight", "gruvbox-light"},
};

// Bit n is set when some id or alias is n bytes long: any other length (15, 18 and 19 among
// them, and everything outside 3..20) is refused before a single comparison.
constexpr std::uint32_t length_mask() {
  std::uint32_t mask = 0;
  // Lengths may repeat, as the bits are ORed: "mono", "noir" and "nord" all set bit 4. A length of
  // 32 or more would be an invalid shift, which stops the build, since kIdLengths is a constant
  // expression.
  for (const auto& row : kRows) mask |= std::uint32_t{1} << row.id.size();
  // Only the names count here; the targets are ids of rows and are in the mask already.
  for (const auto& alias : kAliases) mask |= std::uint32_t{1} << alias.name.size();
  return mask;
}
// Worked out from both tables at compile time, so a new row or alias widens the filter without
// another edit.
constexpr std::uint32_t kIdLengths = length_mask();

// The pointer leads into the static table, so it stays valid and nobody frees it. Null means that
// no row has the id, which sends theme_catalogue on to the aliases.
const CatalogueRow* find_row(std::string_view id) {
  for (const auto& row : kRows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

ThemePalette palette_of(const CatalogueRow& row) {
  ThemePalette palette;
  // The bound is the palette's size, so ThemePalette must not grow past the 18 entries of hex. For
  // "noir", hex[10] = 0xC6FF1A lands in slot kAccent.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = terminal::rgb_hex(row.hex[i]);
  return palette;
}

// The two Rgba types are distinct, so the channels are copied one by one. Nothing is rescaled and
// the alpha is kept, which a translucent border token relies on.
style::Rgba kit_color(const terminal::Rgba& c) { return style::Rgba{c.r, c.g, c.b, c.a}; }

}  // namespace

// The tests run from cheap to dear: length, rows, aliases. "mocha" has a length in use (5), misses
// every row, matches an alias and returns the palette of "catppuccin-mocha".
std::optional<ThemePalette> theme_catalogue(std::string_view id) {
  // The size test must come first: shifting a 32-bit value by 32 or more is undefined, and ||
  // skips the shift for such ids. An empty id tests bit 0, which no row or alias sets.
  if (id.size() >= 32 || (kIdLengths & (std::uint32_t{1} << id.size())) == 0) return std::nullopt;
  if (const CatalogueRow* row = find_row(id)) return palette_of(*row);
  for (const auto& alias : kAliases) {
    // Followed one step only: the target is looked up among the rows, not among the aliases, so an
    // alias cannot point to another alias.
    if (alias.name == id) return palette_of(*find_row(alias.target));
  }
  return std::nullopt;
}

// Holds no role mapping of its own, so a change made in theme_from_tokens reaches themes built
// either way.
style::Theme theme_from_palette(const ThemePalette& palette) {
  return theme_from_tokens(terminal::theme_tokens_from_ui(palette));
}

style::Theme theme_from_tokens(const terminal::ThemeTokens& t) {
  // A field that is not assigned below keeps its default value, so a new colour role in the kit
  // needs its own line here.
  style::Theme theme;
  theme.window_bg = kit_color(t.window_bg);
  theme.bg = kit_color(t.bg);
  theme.sidebar_bg = kit_color(t.sidebar_bg);
  theme.fg = kit_color(t.fg);
  theme.panel = kit_color(t.panel);
  theme.panel_dim = kit_color(t.panel_dim);
  theme.panel_alt = kit_color(t.panel_muted);
  theme.border = kit_color(t.border);
  theme.border_strong = kit_color(t.border_strong);
  theme.accent = kit_color(t.accent);
  theme.branch = kit_color(t.branch);
  theme.muted = kit_color(t.muted);
  theme.panel_fg = kit_color(t.panel_fg);
  theme.selection_bg = kit_color(t.selection_bg);
  theme.selection_fg = kit_color(t.selection_fg);
  theme.ok = kit_color(t.ok);
  theme.alert = kit_color(t.alert);
  // Index n is the same terminal colour on both sides; t.ansi must have at least as many entries
  // as theme.terminal.
  for (std::size_t i = 0; i < theme.terminal.size(); ++i) theme.terminal[i] = kit_color(t.ansi[i]);
  return theme;
}

std::vector<std::string_view> theme_sides(settings::ColorScheme scheme,
                                          const settings::Settings& settings, std::string_view id) {
  // Each flag rules out the opposite scheme instead of naming its own, which is how Device sets
  // both.
  const bool shows_light = scheme != settings::ColorScheme::Dark;
  const bool shows_dark = scheme != settings::ColorScheme::Light;
  // Only the presence of a choice is tested: a stored id is used even if the catalogue does not
  // know it.
  const std::string_view light = settings.theme_light ? *settings.theme_light : kDefaultLightTheme;
  const std::string_view dark = settings.theme_dark ? *settings.theme_dark : kDefaultDarkTheme;
  // The views pushed here point at string literals, so the result may outlive both settings and
  // id.
  std::vector<std::string_view> sides;
  // The ids are compared as text and aliases are not resolved: a stored "mocha" does not match the
  // id "catppuccin-mocha". Light is pushed before Dark, which fixes the order of the labels.
  if (shows_light && light == id) sides.push_back("Light");
  if (shows_dark && dark == id) sides.push_back("Dark");
  return sides;
}

}  // namespace korvo::gui::appearances
