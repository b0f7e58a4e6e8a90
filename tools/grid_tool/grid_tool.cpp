// tools/grid_tool/grid_tool.cpp — fixture reading, display-list printing and PNG rendering.
#include "tools/grid_tool/grid_tool.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo/gui/terminal/pane_surface.h"
#include "korvo_client/json.h"
#include "korvo_ui/harness.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace korvo::tools::grid_tool {
namespace {

using korvo_client::Json;
using korvo_ui::div;
using korvo_ui::px;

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

QImage render_fixture(const Fixture& f, double dpr) {
  const Geometry g = geometry_of(f);
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  const terminal::Padding& pad = f.padding;
  auto surface = std::make_shared<terminal::PaneSurface>();
  terminal::PaneScene scene;
  scene.frame = &f.frame;
  scene.frames = g.frames;
  scene.frames_bounds = g.bounds;
  scene.layout = &g.layout;
  scene.theme = &theme;
  scene.font_family = f.font_family;
  scene.font_size = f.font_size;
  scene.selection = f.selection;
  scene.framed = f.framed;
  scene.cell_width = f.cell_width;
  scene.cell_height = f.cell_height;
  scene.left_pad = pad.left;
  scene.right_pad = pad.right;
  scene.cursor_phase = f.cursor_phase;
  scene.rows = f.frame.height;
  surface->update(scene, dpr);
  const QSizeF grid = surface->size();
  const QSizeF size(grid.width(), grid.height() + pad.top + pad.bottom);

  korvo_ui::TestWindow window(size);
  window.set_root_render([&](korvo_ui::Window&) {
    // The grid's top-left corner sits at (pad.left, pad.top).
    auto area = div().absolute().left(px(pad.left)).top(px(pad.top)).size_full();
    if (g.bounds) {
      const auto chrome = theme.window_bg;
      area.child(terminal::frames_backdrop_element(terminal::frames_backdrop(
          *g.bounds, chrome, f.framed, pad, 0, 0, f.cell_width, f.cell_height)));
      std::vector<terminal::PaneCard> cards;
      for (std::size_t i = 0; i < g.frames.size(); ++i) {
        terminal::CardRequest q;
        q.index = i;
        q.rect = g.frames[i];
        q.bounds = *g.bounds;
        q.focused = terminal::frame_focused(g.frames[i], f.frame.cursor);
        q.framed = f.framed;
        q.chrome = chrome;
        q.focused_border = theme.border;
        q.unfocused_border = f.framed ? terminal::Rgba{theme.border.r, theme.border.g,
                                                       theme.border.b, theme.border.a / 2}
                                      : theme.border;
        q.cell_width = f.cell_width;
        q.cell_height = f.cell_height;
        q.padding = pad;
        q.layout = &g.layout;
        cards.push_back(terminal::pane_card(q));
      }
      for (const auto& c : cards) {
        area.child(div()
                       .absolute()
                       .left(px(c.left))
                       .top(px(c.top))
                       .w(px(c.width))
                       .h(px(c.height))
                       .rounded(px(f.framed ? 8 : 0))
                       .bg(terminal::to_hsla(theme.bg)));
      }
      area.child(terminal::surface_element(surface));
      for (const auto& c : cards) area.child(terminal::pane_card_element(c, 8));
    } else {
      area.child(terminal::surface_element(surface));
    }
    return div().size_full().bg(terminal::to_hsla(theme.window_bg)).child(std::move(area));
  });
  return window.render_image(dpr, Qt::black);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "usage: korvo-grid-tool list FIXTURE.json [--row N]\n"
      "       korvo-grid-tool render FIXTURE.json OUT.png [--dpr D]\n";
  if (args.size() < 2 || (args[0] != "list" && args[0] != "render")) {
    err << usage;
    return 2;
  }
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    err << "korvo-grid-tool: cannot read " << args[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto fixture = parse_fixture(text.str());
  if (!fixture) {
    err << "korvo-grid-tool: " << args[1] << ": " << fixture.error() << "\n";
    return 1;
  }
  if (args[0] == "list") {
    std::optional<int> row;
    if (args.size() == 4 && args[2] == "--row") {
      row = std::atoi(args[3].c_str());
    } else if (args.size() != 2) {
      err << usage;
      return 2;
    }
    write_display_lists(*fixture, row, out);
    return 0;
  }
  if (args.size() < 3) {
    err << usage;
    return 2;
  }
  double dpr = 1;
  if (args.size() == 5 && args[3] == "--dpr") {
    dpr = std::atof(args[4].c_str());
    if (!(dpr >= 0.5 && dpr <= 4)) {
      err << "korvo-grid-tool: --dpr must be between 0.5 and 4\n";
      return 2;
    }
  } else if (args.size() != 3) {
    err << usage;
    return 2;
  }
  const QImage image = render_fixture(*fixture, dpr);
  if (!image.save(QString::fromStdString(args[2]), "PNG")) {
    err << "korvo-grid-tool: cannot write " << args[2] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace korvo::tools::grid_tool
