// tools/grid_tool/grid_tool.h — korvo-grid-tool: checks the terminal grid's rules from outside.
// A JSON fixture describes one screen; `list` prints the display list of each row segment as
// JSON lines, `render` paints the screen with its pane chrome to a PNG on the offscreen platform.
//   korvo-grid-tool list screen.json [--row N]
//   korvo-grid-tool render screen.json out.png [--dpr 2]
//
// Fixture: {"lines": ["┌──┐", ...], "width": 80, "cells": [{"col": 0, "row": 0, "fg": N,
// "bg": N, "mods": N}], "cursor": [col, row], "cursor_phase": 1, "cell_width": 8,
// "cell_height": 16, "font_size": 13, "font_family": "DejaVu Sans Mono", "framed": false,
// "padding": [left, top, right, bottom], "selection": {"mode": 0, "anchor": [c, r],
// "head": [c, r]}}. Colours are packed cell colours (tag in the top byte). Every key but
// "lines" is optional.
#pragma once

#include "korvo/gui/terminal/pane_card.h"
#include "korvo/gui/terminal/row_display.h"

#include <QtGui/QImage>

#include <expected>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::tools::grid_tool {

namespace terminal = korvo::gui::terminal;

// Screens larger than this are refused rather than allocated.
inline constexpr int kMaxSide = 2000;

struct Fixture {
  korvo_protocol::frame::FrameData frame;
  float cell_width = 8, cell_height = 16, font_size = 13, cursor_phase = 1;
  std::string font_family = "DejaVu Sans Mono";
  bool framed = false;
  terminal::Padding padding;
  terminal::Selection selection;
};

// The fixture in `text`, or a one-line reason it is not one.
std::expected<Fixture, std::string> parse_fixture(std::string_view text);

// The frames, their bounds and (in the framed style) the layout of a fixture's screen.
struct Geometry {
  std::vector<terminal::FrameRect> frames;
  std::optional<terminal::FrameRect> bounds;
  terminal::FrameLayout layout;
};
Geometry geometry_of(const Fixture& f);

// One JSON line per row segment (all rows, or only `row`).
void write_display_lists(const Fixture& f, std::optional<int> row, std::ostream& out);

// The JSON form of one display list (compact, keys in a fixed order).
std::string display_list_json(const terminal::RowDisplayList& list);

// The whole screen with its chrome at `dpr`. Needs a QApplication.
QImage render_fixture(const Fixture& f, double dpr);

// The program: returns its exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvo::tools::grid_tool
