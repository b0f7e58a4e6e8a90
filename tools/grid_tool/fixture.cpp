// tools/grid_tool/fixture.cpp — reading a fixture and laying out its screen's frames.
#include <algorithm>
#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo_client/json.h"
#include "tools/grid_tool/grid_tool.h"

namespace korvo::tools::grid_tool {
namespace {

using korvo_client::Json;

template <class T>
std::expected<T, std::string> number(const Json& j, const char* key, T fallback, double lo,
                                     double hi) {
  if (!j.contains(key)) return fallback;
  const Json& v = j[key];
  if (!v.is_number()) return std::unexpected(std::string(key) + " is not a number");
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) return std::unexpected(std::string(key) + " is out of range");
  return static_cast<T>(d);
}

std::expected<std::pair<std::uint16_t, std::uint16_t>, std::string> point(const Json& v,
                                                                          const char* what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_unsigned() || !v[1].is_number_unsigned() ||
      v[0].get<std::uint64_t>() > 65535 || v[1].get<std::uint64_t>() > 65535) {
    return std::unexpected(std::string(what) + " must be [column, row]");
  }
  return std::pair(static_cast<std::uint16_t>(v[0].get<std::uint64_t>()),
                   static_cast<std::uint16_t>(v[1].get<std::uint64_t>()));
}

}  // namespace

std::expected<Fixture, std::string> parse_fixture(std::string_view text) {
  const Json j = korvo_client::parse_json_or_discarded(text);
  if (j.is_discarded() || !j.is_object())
    return std::unexpected("the fixture is not a JSON object");
  if (!j.contains("lines") || !j["lines"].is_array()) {
    return std::unexpected("lines must be a list of texts");
  }
  std::vector<std::string> lines;
  for (const auto& l : j["lines"]) {
    if (!l.is_string()) return std::unexpected("lines must be a list of texts");
    lines.push_back(l.get<std::string>());
  }
  if (lines.size() > kMaxSide) return std::unexpected("too many lines");
  Fixture f;
  auto width = number<int>(j, "width", 0, 0, kMaxSide);
  if (!width) return std::unexpected(width.error());
  for (const auto& l : lines) {
    if (terminal::internal::code_points(l).size() > kMaxSide) {
      return std::unexpected("a line is too long");
    }
  }
  f.frame = terminal::internal::frame_from_lines(lines, static_cast<std::uint16_t>(*width));
  const auto& fr = f.frame;
  for (auto [key, slot, lo, hi] : {std::tuple{"cell_width", &f.cell_width, 1.0, 200.0},
                                   std::tuple{"cell_height", &f.cell_height, 1.0, 400.0},
                                   std::tuple{"font_size", &f.font_size, 1.0, 200.0},
                                   std::tuple{"cursor_phase", &f.cursor_phase, 0.0, 1.0}}) {
    auto v = number<float>(j, key, *slot, lo, hi);
    if (!v) return std::unexpected(v.error());
    *slot = *v;
  }
  if (j.contains("font_family")) {
    if (!j["font_family"].is_string()) return std::unexpected("font_family is not a text");
    f.font_family = j["font_family"].get<std::string>();
  }
  if (j.contains("framed")) {
    if (!j["framed"].is_boolean()) return std::unexpected("framed is not true or false");
    f.framed = j["framed"].get<bool>();
  }
  if (j.contains("padding")) {
    const Json& p = j["padding"];
    if (!p.is_array() || p.size() != 4) return std::unexpected("padding must be four numbers");
    float v[4];
    for (int i = 0; i < 4; ++i) {
      if (!p[i].is_number() || p[i].get<double>() < 0 || p[i].get<double>() > 400) {
        return std::unexpected("padding must be four numbers");
      }
      v[i] = p[i].get<float>();
    }
    f.padding = terminal::Padding{v[0], v[1], v[2], v[3]};
  }
  if (j.contains("cursor")) {
    auto c = point(j["cursor"], "cursor");
    if (!c) return std::unexpected(c.error());
    f.frame.cursor = *c;
    f.frame.cursor_visible = true;
  }
  if (j.contains("cells")) {
    if (!j["cells"].is_array()) return std::unexpected("cells must be a list");
    for (const auto& c : j["cells"]) {
      if (!c.is_object()) return std::unexpected("cells must be a list of objects");
      auto col = number<int>(c, "col", -1, 0, fr.width - 1.0);
      auto row = number<int>(c, "row", -1, 0, fr.height - 1.0);
      if (!col || !row || *col < 0 || *row < 0) {
        return std::unexpected("a cell needs a col and a row on the screen");
      }
      auto& cell = f.frame.cells[std::size_t(*row) * fr.width + std::size_t(*col)];
      auto fg = number<std::uint32_t>(c, "fg", cell.fg, 0, 4294967295.0);
      auto bg = number<std::uint32_t>(c, "bg", cell.bg, 0, 4294967295.0);
      auto mods = number<std::uint16_t>(c, "mods", cell.mods, 0, 65535);
      if (!fg || !bg || !mods) return std::unexpected("a cell's fg, bg or mods is not a number");
      cell.fg = *fg;
      cell.bg = *bg;
      cell.mods = *mods;
    }
  }
  if (j.contains("selection")) {
    const Json& s = j["selection"];
    if (!s.is_object()) return std::unexpected("selection must be an object");
    auto mode = number<std::uint16_t>(s, "mode", 0, 0, 2);
    if (!mode) return std::unexpected(mode.error());
    f.selection.mode = *mode;
    for (auto [key, slot] :
         {std::pair{"anchor", &f.selection.anchor}, std::pair{"head", &f.selection.head}}) {
      if (!s.contains(key)) continue;
      auto p = point(s[key], key);
      if (!p) return std::unexpected(p.error());
      *slot = *p;
    }
  }
  return f;
}

Geometry geometry_of(const Fixture& f) {
  Geometry g;
  const std::uint16_t limit = f.frame.height > 0 ? f.frame.height - 1 : 0;
  g.frames = terminal::layout(f.frame, limit);
  if (!g.frames.empty()) {
    terminal::FrameRect b = g.frames[0];
    for (const auto& r : g.frames) {
      b.x0 = std::min(b.x0, r.x0);
      b.y0 = std::min(b.y0, r.y0);
      b.x1 = std::max(b.x1, r.x1);
      b.y1 = std::max(b.y1, r.y1);
    }
    g.bounds = b;
  }
  const float gap = f.framed ? terminal::gap_for_cell_width(f.cell_width) : 0;
  g.layout = terminal::collect_frames(g.frames, 0, gap, f.cell_width);
  return g;
}

}  // namespace korvo::tools::grid_tool
