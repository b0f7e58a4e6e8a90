// tools/grid_tool/display_lists.cpp — the JSON lines of `korvo-grid-tool list`.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo_client/json.h"
#include "tools/grid_tool/grid_tool.h"

namespace korvo::tools::grid_tool {
namespace {

using korvo_client::Json;

Json color(const terminal::Rgba& c) { return Json::array({c.r, c.g, c.b, c.a}); }
Json rect(const terminal::RectF& r) { return Json::array({r.left, r.top, r.right, r.bottom}); }
Json color_rect(const terminal::ColorRect& c) {
  return Json{{"rect", rect(c.rect)}, {"color", color(c.color)}};
}
Json rounded(const terminal::RoundedRect& r) {
  return Json{{"rect", rect(r.rect)},
              {"color", color(r.color)},
              {"radii", Json::array({r.top_left, r.top_right, r.bottom_right, r.bottom_left})}};
}
template <class T, class F>
Json list_of(const std::vector<T>& v, F f) {
  Json out = Json::array();
  for (const auto& x : v) out.push_back(f(x));
  return out;
}

}  // namespace

std::string display_list_json(const terminal::RowDisplayList& l) {
  Json j;
  j["width"] = l.width;
  j["height"] = l.height;
  j["backgrounds"] = list_of(l.backgrounds, color_rect);
  j["selection"] = l.selection ? rounded(*l.selection) : Json();
  j["cursor"] = l.cursor ? rounded(*l.cursor) : Json();
  j["texts"] = list_of(l.texts, [](const terminal::TextItem& t) {
    return Json{{"text", t.text}, {"column", t.column}, {"columns", t.columns},
                {"left", t.left}, {"right", t.right},   {"color", color(t.color)},
                {"mods", t.mods}, {"ascii", t.ascii}};
  });
  j["blocks"] = list_of(l.blocks, color_rect);
  j["box_rects"] = list_of(l.box_rects, color_rect);
  j["strokes"] = list_of(l.strokes, [](const terminal::StrokeItem& s) {
    Json points = Json::array();
    const int n = s.path.kind == terminal::BoxPath::Kind::Line ? 2 : 6;
    for (int i = 0; i < n; ++i)
      points.push_back(Json::array({s.path.points[i].x, s.path.points[i].y}));
    return Json{{"kind", s.path.kind == terminal::BoxPath::Kind::Line ? "line" : "corner"},
                {"points", points},
                {"color", color(s.color)},
                {"width", s.width}};
  });
  j["left_fill"] = l.left_fill ? color_rect(*l.left_fill) : Json();
  j["right_fill"] = l.right_fill ? color_rect(*l.right_fill) : Json();
  return j.dump();
}

void write_display_lists(const Fixture& f, std::optional<int> only, std::ostream& out) {
  const Geometry g = geometry_of(f);
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  terminal::RowRequest req;
  req.frame = &f.frame;
  req.frames = g.frames;
  req.frames_bounds = g.bounds;
  req.theme = &theme;
  req.font_size = f.font_size;
  req.selection = f.selection;
  req.framed = f.framed;
  req.cell_width = f.cell_width;
  req.cell_height = f.cell_height;
  req.cursor_phase = f.cursor_phase;
  for (int row = 0; row < f.frame.height; ++row) {
    if (only && *only != row) continue;
    auto segments =
        terminal::pane_rects_with_gaps(g.layout, static_cast<std::uint16_t>(row), 0, f.frame.width);
    if (segments.empty()) segments.push_back({0, f.frame.width, 0});
    for (std::size_t k = 0; k < segments.size(); ++k) {
      req.row = static_cast<std::uint16_t>(row);
      req.segment_start = segments[k].start;
      req.segment_count = static_cast<std::uint16_t>(segments[k].end - segments[k].start);
      req.left_pad = k == 0 ? f.padding.left : 0;
      req.right_pad = k + 1 == segments.size() ? f.padding.right : 0;
      out << "{\"row\":" << row << ",\"start\":" << segments[k].start
          << ",\"end\":" << segments[k].end << ",\"shift\":" << segments[k].shift
          << ",\"list\":" << display_list_json(terminal::render_terminal_row(req)) << "}\n";
    }
  }
}

}  // namespace korvo::tools::grid_tool
