/*
 * Turns an agent's text into a Viewport and a Viewport back into words, sizes, a zoom and a menu
 * label. Parsing tries the alias table first and only then splits the text into two sides. Presets
 * carry just their kind: their size is looked up in `kPresets` on each use, while a custom
 * viewport carries its own width and height.
 */
#include "korvo/gui/browser/viewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "korvo/gui/browser/address.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

using Kind = Viewport::Kind;

struct Preset {
  Kind kind;
  std::string_view word;  // the agents' word
  std::string_view menu;
  std::uint16_t width;
  std::uint16_t height;
};
// Custom has no row, so each reader handles it before the lookup. Responsive has the size 0 × 0,
// which means that the page area decides.
constexpr std::array<Preset, 5> kPresets{{
    {Kind::Responsive, "responsive", "Responsive", 0, 0},
    {Kind::Wide, "16:10", "16:10", 1280, 800},
    {Kind::Standard, "4:3", "4:3", 1024, 768},
    {Kind::Mobile, "mobile", "Mobile", 390, 844},
    {Kind::Tablet, "tablet", "Tablet", 768, 1024},
}};

struct Alias {
  std::string_view word;
  Kind kind;
};
constexpr std::array<Alias, 11> kAliases{{
    {"responsive", Kind::Responsive},
    {"full", Kind::Responsive},
    {"none", Kind::Responsive},
    {"reset", Kind::Responsive},
    {"16:10", Kind::Wide},
    {"wide", Kind::Wide},
    {"4:3", Kind::Standard},
    {"standard", Kind::Standard},
    {"mobile", Kind::Mobile},
    {"phone", Kind::Mobile},
    {"tablet", Kind::Tablet},
}};

const Preset* preset_of(Kind kind) {
  const auto* p = std::ranges::find(kPresets, kind, &Preset::kind);
  return p == kPresets.end() ? nullptr : p;
}

// Changes only A to Z, so the bytes of a UTF-8 "×" pass through intact.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One side: an optional leading "+", then decimal digits that fit 16 bits. None on any other
// shape; the range is checked by the caller, which names the number.
std::optional<std::uint16_t> parse_viewport_side(std::string_view text) {
  // Trimming each side is what accepts "1280 x 800" with spaces around the separator.
  text = korvo_client::unicode::trim_white_space(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so `value` is at most 65535 before the next step and 65535 * 10 +
    // 9 still fits 32 bits, however long the text.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::expected<Viewport, std::string> Viewport::parse(std::string_view text) {
  const std::string shape = lower_ascii(korvo_client::unicode::trim_white_space(text));
  if (const auto* a = std::ranges::find(kAliases, std::string_view(shape), &Alias::word);
      a != kAliases.end()) {
    return Viewport{.kind = a->kind};
  }
  const auto unknown = [&] {
    // Quotes the caller's `text`, not the trimmed and lowercased `shape`.
    return std::unexpected(fmt::format(
        "unknown viewport {}; use responsive, 16:10, 4:3, mobile, tablet or WIDTHxHEIGHT in "
        "pixels, like 1000x800",
        quoted_literal(text)));
  };
  // The first "x" or "×", whichever comes first.
  constexpr std::string_view kTimes = "\u00d7";
  const std::size_t x = shape.find('x');
  const std::size_t times = shape.find(kTimes);
  // `npos` is the largest size_t, so the minimum is the separator that was found, and `npos` only
  // when neither was.
  const std::size_t split = std::min(x, times);
  if (split == std::string::npos) return unknown();
  // "×" takes two bytes in UTF-8; skipping only one would leave a stray byte before the height.
  const std::size_t sep_len = split == x ? 1 : kTimes.size();
  Viewport custom{.kind = Kind::Custom};
  const std::string_view sides[2] = {std::string_view(shape).substr(0, split),
                                     std::string_view(shape).substr(split + sep_len)};
  std::uint16_t* out[2] = {&custom.width, &custom.height};
  for (int i = 0; i < 2; ++i) {
    const auto side = parse_viewport_side(sides[i]);
    if (!side) return unknown();
    // The width is checked first, so when both sides are out of range the error names the width.
    if (*side < kMinViewportSide || *side > kMaxViewportSide) {
      return std::unexpected(fmt::format("a viewport side is {} to {} pixels, not {}",
                                         kMinViewportSide, kMaxViewportSide, *side));
    }
    *out[i] = *side;
  }
  return custom;
}

std::string Viewport::name() const {
  if (kind == Kind::Custom) return fmt::format("{}x{}", width, height);
  const Preset* p = preset_of(kind);
  return p ? std::string(p->word) : std::string("responsive");
}

std::string_view Viewport::menu_name() const {
  if (kind == Kind::Custom) return "Custom";
  const Preset* p = preset_of(kind);
  return p ? p->menu : "Responsive";
}

std::uint16_t Viewport::preset_width() const {
  if (kind == Kind::Custom) return width;
  const Preset* p = preset_of(kind);
  return p ? p->width : 0;
}

std::uint16_t Viewport::preset_height() const {
  if (kind == Kind::Custom) return height;
  const Preset* p = preset_of(kind);
  return p ? p->height : 0;
}

double Viewport::fit_scale(float area_width, float area_height) const {
  const float w = preset_width();
  const float h = preset_height();
  // Written as a negated comparison so that a NaN area also gives 1.
  if (kind == Kind::Responsive || !(area_width > 0) || !(area_height > 0) || w <= 0 || h <= 0) {
    return 1.0;
  }
  const float s = std::min({area_width / w, area_height / h, 1.0f});
  // Rounds the shown width down to whole pixels and derives the scale from that. Mobile in a width
  // of 117.9 shows 117 of its 390 pixels, a scale of 0.3.
  return static_cast<double>(std::floor(w * s) / w);
}

std::string viewport_label(const Viewport& viewport, std::uint32_t area_width,
                           std::uint32_t area_height) {
  if (area_width == 0 || area_height == 0) return std::string(viewport.menu_name());
  // The preset size of Responsive is 0 × 0, so the label shows the measured area instead.
  if (viewport.kind == Viewport::Kind::Responsive) {
    return fmt::format("{} ({}×{})", viewport.menu_name(), area_width, area_height);
  }
  return fmt::format("{} ({}×{})", viewport.menu_name(), viewport.preset_width(),
                     viewport.preset_height());
}

}  // namespace korvo::gui::browser
