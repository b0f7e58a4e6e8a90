// korvo/gui/terminal/internal/frame_fixture.h — screens written as text, for the tests, the
// benchmark and the grid tool: each line is one row, each code point one cell (a wide symbol is
// followed by an empty continuation cell, as the daemon sends it).
//   FrameData f = frame_from_lines({"┌──┐", "│ab│", "└──┘"});
#pragma once

#include "korvo/gui/terminal/pane_frames.h"
#include "korvo_protocol/frame.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::terminal::internal {

// Splits UTF-8 text into one string per code point (malformed bytes stand alone).
inline std::vector<std::string> code_points(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A width x height screen of blank cells in the default colours.
inline korvo_protocol::frame::FrameData blank_frame(std::uint16_t width, std::uint16_t height) {
  korvo_protocol::frame::FrameData f;
  f.width = width;
  f.height = height;
  f.cells.resize(std::size_t{width} * height, korvo_protocol::frame::CellData{" "});
  return f;
}

// A frame `width` cells wide (the longest line when 0), one row per line, blank-padded.
inline korvo_protocol::frame::FrameData frame_from_lines(const std::vector<std::string>& lines,
                                                         std::uint16_t width = 0) {
  std::vector<std::vector<std::string>> rows;
  std::size_t w = width;
  for (const auto& line : lines) {
    std::vector<std::string> cells;
    for (auto& cp : code_points(line)) {
      const bool wide = korvo_protocol::symbol_width(cp) >= 2;
      cells.push_back(std::move(cp));
      if (wide) cells.emplace_back();
    }
    if (width == 0) w = std::max(w, cells.size());
    rows.push_back(std::move(cells));
  }
  korvo_protocol::frame::FrameData f;
  f.width = static_cast<std::uint16_t>(w);
  f.height = static_cast<std::uint16_t>(rows.size());
  f.cells.resize(w * rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < std::min(w, rows[r].size()); ++c) {
      f.cells[r * w + c].symbol = rows[r][c];
    }
  }
  return f;
}

// A width x height screen of blanks with the boxes drawn in light lines (rounded corners when
// asked), as the daemon draws split panes.
inline korvo_protocol::frame::FrameData screen_with_boxes(std::uint16_t width, std::uint16_t height,
                                                          const std::vector<FrameRect>& boxes,
                                                          bool rounded = false) {
  korvo_protocol::frame::FrameData f;
  f.width = width;
  f.height = height;
  f.cells.resize(std::size_t{width} * height, korvo_protocol::frame::CellData{" "});
  auto put = [&](int c, int r, const char* s) { f.cells[std::size_t(r) * width + c].symbol = s; };
  for (const auto& b : boxes) {
    for (int c = b.x0 + 1; c < b.x1; ++c) {
      put(c, b.y0, "─");
      put(c, b.y1, "─");
    }
    for (int r = b.y0 + 1; r < b.y1; ++r) {
      put(b.x0, r, "│");
      put(b.x1, r, "│");
    }
    put(b.x0, b.y0, rounded ? "╭" : "┌");
    put(b.x1, b.y0, rounded ? "╮" : "┐");
    put(b.x0, b.y1, rounded ? "╰" : "└");
    put(b.x1, b.y1, rounded ? "╯" : "┘");
  }
  return f;
}

}  // namespace korvo::gui::terminal::internal
