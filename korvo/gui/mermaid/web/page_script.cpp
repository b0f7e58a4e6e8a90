/*
 * Builds the script text that asks the page for one drawing. draw_call is the outer step: it sets
 * the request id, the source as a string literal and the settings object side by side in one call.
 * The settings are derived from the theme alone, with translucent colours first blended onto
 * palette entry 0. Source and colours both pass through json_ascii_string, so neither can end its
 * literal early. No state is kept between calls.
 */
#include "korvo/gui/mermaid/web/page_script.h"

#include <fmt/format.h>

#include <QtCore/QByteArray>

#include <string>

namespace korvo::gui::mermaid {

namespace {

// A colour over the diagram's background: the renderer's theme adjusts opaque colours only.
Rgba8 over(const Rgba8& c, const Rgba8& background) {
  if (c[3] == 255) return c;
  Rgba8 out{0, 0, 0, 255};
  for (int i = 0; i < 3; ++i) {
    // Integer alpha blend; the + 127 rounds to the nearest value instead of down. White at alpha
    // 128 over 0x10 gives (255 * 128 + 16 * 127 + 127) / 255 = 136, which is 0x88.
    out[i] = static_cast<std::uint8_t>((c[i] * c[3] + background[i] * (255 - c[3]) + 127) / 255);
  }
  return out;
}

}  // namespace

std::string json_ascii_string(std::string_view text) {
  const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  std::string out = "\"";
  out.reserve(text.size() + 2);
  // The walk is over UTF-16 units, not characters, so a character above U+FFFF comes out as two
  // escapes, its surrogate pair, as JSON requires.
  for (const QChar ch : unicode) {
    const char16_t u = ch.unicode();
    const bool plain = u >= 0x20 && u < 0x7f && u != '"' && u != '\\' && u != '<' && u != '>' &&
                       u != '&' && u != '\'' && u != '/';
    if (plain) {
      out += static_cast<char>(u);
    } else {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(u));
    }
  }
  out += '"';
  return out;
}

std::string renderer_config(const DiagramTheme& theme) {
  const DiagramPalette& p = theme.palette;
  const Rgba8& bg = p[0];
  // Takes a palette index and returns a quoted JSON string, so the templates below put no quotes
  // around colour arguments. Entry 0 blended onto itself keeps its colour and only becomes opaque.
  auto c = [&](std::size_t i) { return json_ascii_string(css_colour(over(p[i], bg))); };
  // Palette entries 9 to 16 each serve three keys. The pie keys count from 1 and the others from
  // 0, so entry 9 becomes pie1, git0 and cScale0. Each piece starts with a comma because the whole
  // string is appended after the last fixed key.
  std::string series;
  for (int i = 0; i < 8; ++i) {
    const std::string colour = c(9 + static_cast<std::size_t>(i));
    series += fmt::format(",\"pie{}\":{},\"git{}\":{},\"cScale{}\":{}", i + 1, colour, i, colour,
                          i, colour);
  }
  const std::string font_size = fmt::format("{}", theme.font_tenths / 10.0);
  const std::string variables = fmt::format(
      "{{\"darkMode\":{dark},\"fontFamily\":\"Arial\",\"fontSize\":\"{size}px\","
      "\"background\":{bg},\"textColor\":{text},\"primaryTextColor\":{text},"
      "\"secondaryTextColor\":{text},\"tertiaryTextColor\":{text},\"titleColor\":{text},"
      "\"lineColor\":{line},\"primaryColor\":{surface},\"mainBkg\":{surface},"
      "\"nodeBkg\":{surface},\"secondaryColor\":{alt},\"tertiaryColor\":{alt},"
      "\"clusterBkg\":{alt},\"primaryBorderColor\":{border},\"secondaryBorderColor\":{border},"
      "\"tertiaryBorderColor\":{border},\"nodeBorder\":{border},\"clusterBorder\":{border},"
      "\"edgeLabelBackground\":{surface},\"noteBkgColor\":{alt},\"noteTextColor\":{text},"
      "\"noteBorderColor\":{border},\"actorBkg\":{surface},\"actorBorder\":{border},"
      "\"actorTextColor\":{text},\"signalColor\":{text},\"signalTextColor\":{text},"
      "\"labelTextColor\":{text},\"errorBkgColor\":{critical},\"errorTextColor\":{text},"
      "\"critical\":{critical},\"accent\":{accent},\"pieTitleTextColor\":{text},"
      "\"pieLegendTextColor\":{text},\"pieStrokeColor\":{border},\"pieOuterStrokeColor\":{border},"
      "\"pieSectionTextColor\":{text}{series}}}",
      fmt::arg("dark", theme.dark_mode ? "true" : "false"), fmt::arg("size", font_size),
      fmt::arg("bg", c(0)), fmt::arg("text", c(1)), fmt::arg("line", c(3)),
      fmt::arg("surface", c(4)), fmt::arg("alt", c(5)), fmt::arg("border", c(6)),
      fmt::arg("accent", c(7)), fmt::arg("critical", c(8)), fmt::arg("series", series));
  // Keys a diagram's own %%{init}%% must not reach: the security level and everything that would
  // turn HTML labels back on, or change the look the cache key stands for.
  return fmt::format(
      "{{\"startOnLoad\":false,\"securityLevel\":\"strict\",\"theme\":\"base\","
      "\"fontFamily\":\"Arial\",\"fontSize\":{size},\"htmlLabels\":false,\"darkMode\":{dark},"
      "\"flowchart\":{{\"htmlLabels\":false}},\"class\":{{\"htmlLabels\":false}},"
      "\"state\":{{\"htmlLabels\":false}},\"maxTextSize\":32768,\"themeVariables\":{vars},"
      // No drop shadows: librsvg blurs each one on the CPU, 15 times the cost of the rest of a
      // 20-node flowchart.
      "\"themeCSS\":\"* {{ filter: none !important; }}\","
      "\"secure\":[\"secure\",\"securityLevel\",\"startOnLoad\",\"maxTextSize\",\"maxEdges\","
      "\"suppressErrorRendering\",\"theme\",\"themeVariables\",\"themeCSS\",\"fontFamily\","
      "\"fontSize\",\"htmlLabels\",\"darkMode\",\"flowchart\",\"class\",\"state\","
      "\"dompurifyConfig\",\"look\",\"layout\"]}}",
      fmt::arg("size", font_size), fmt::arg("dark", theme.dark_mode ? "true" : "false"),
      fmt::arg("vars", variables));
}

QString draw_call(std::uint64_t id, std::string_view source, const DiagramTheme& theme) {
  return QString::fromLatin1(
      fmt::format("korvoDraw({}, {}, {});", id, json_ascii_string(source), renderer_config(theme))
          .c_str());
}

}  // namespace korvo::gui::mermaid
