#include "korvo/gui/window/panes/pane_mouse_script.h"

#include <string_view>
#include <vector>

#include "korvo_client/json.h"

namespace korvo::gui::testing {
namespace {

using korvo_client::Json;

constexpr std::uint16_t kWidth = 80, kHeight = 24;

// Two panes side by side (columns 0-39 and 40-79, rows 1-22) with a few lines of text in the
// left one; row 0 is above the panes and row 23 is the status line.
std::vector<std::string> pane_rows() {
  std::vector<std::vector<std::string>> cells(kHeight, std::vector<std::string>(kWidth, " "));
  auto box = [&](int x0, int x1) {
    for (int c = x0 + 1; c < x1; ++c) cells[1][c] = cells[22][c] = "─";
    for (int r = 2; r < 22; ++r) cells[r][x0] = cells[r][x1] = "│";
    cells[1][x0] = "┌", cells[1][x1] = "┐", cells[22][x0] = "└", cells[22][x1] = "┘";
  };
  box(0, 39);
  box(40, 79);
  auto put = [&](int row, int col, std::string_view ascii) {
    for (char ch : ascii) cells[row][col++] = std::string(1, ch);
  };
  put(3, 2, "osc8 link");
  put(4, 2, "file link");
  put(5, 2, "plain words");
  put(6, 2, "see www.Example.org/x");
  put(7, 2, "hello");
  put(8, 2, "LNK");
  put(9, 2, "www.a");
  put(10, 2, "src/notes.txt");
  put(11, 2, "docs/notes.md");
  std::vector<std::string> rows;
  for (const auto& row : cells) {
    std::string text;
    for (const auto& cell : row) text += cell;
    rows.push_back(text);
  }
  return rows;
}

std::uint32_t index_of(std::uint16_t col, std::uint16_t row) { return row * kWidth + col; }

}  // namespace

std::string pane_mouse_script() {
  // The cursor in the left pane, whose card the pane toolbar goes over.
  Json frame = {{"width", kWidth}, {"height", kHeight}, {"rows", pane_rows()}, {"cursor", {5, 12}},
                {"cursor_visible", true}};
  frame["hyperlinks"] = Json::array(
      {Json{{"start", index_of(2, 3)}, {"end", index_of(6, 3)}, {"uri", "https://osc8.example/"}},
       Json{{"start", index_of(2, 4)}, {"end", index_of(6, 4)}, {"uri", "file:///etc/passwd"}}});
  // The daemon's link attribute on "LNK", and blank cells without a symbol after "www.a".
  Json runs = Json::array(
      {Json{{"start", index_of(2, 8)}, {"mods", 8}, {"symbols", {"L", "N", "K"}}},
       Json{{"start", index_of(7, 9)}, {"symbols", std::vector<std::string>(32, "")}}});
  Json diff = {{"width", kWidth}, {"height", kHeight}, {"runs", runs}, {"cursor", {5, 12}},
               {"cursor_visible", true}};
  return Json{{"steps", Json::array({Json{{"frame", frame}}, Json{{"diff", diff}}})}}.dump();
}

std::uint32_t pane_mouse_link_cell() { return index_of(2, 8); }

}  // namespace korvo::gui::testing
