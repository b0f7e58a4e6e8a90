// testing/fake_dasko/screen.cpp — frames from text, the demo screen and the typing echo.
#include "testing/fake_dasko/screen.h"

#include <fmt/format.h>

#include <array>

#include "korvo_client/wire.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace frame = korvo_protocol::frame;

// Bytes of the UTF-8 sequence that `lead` starts; a stray continuation byte counts alone.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

std::vector<std::string> split_symbols(std::string_view text) {
  std::vector<std::string> symbols;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n =
        std::min(sequence_length(static_cast<unsigned char>(text[at])), text.size() - at);
    symbols.emplace_back(text.substr(at, n));
    at += n;
  }
  return symbols;
}

std::expected<frame::FrameData, std::string> text_frame(std::uint16_t width, std::uint16_t height,
                                                        std::span<const std::string> rows,
                                                        std::optional<frame::Cursor> cursor,
                                                        bool cursor_visible) {
  const std::size_t cells = std::size_t{width} * height;
  if (cells > kMaxScreenCells) {
    return std::unexpected(
        fmt::format("{} x {} is more than {} cells", width, height, kMaxScreenCells));
  }
  if (rows.size() > height) {
    return std::unexpected(fmt::format("{} rows do not fit a height of {}", rows.size(), height));
  }
  frame::FrameData data;
  data.width = width;
  data.height = height;
  data.cells.resize(cells);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto symbols = split_symbols(rows[r]);
    if (symbols.size() > width) {
      return std::unexpected(
          fmt::format("row {} has {} cells, more than the width of {}", r, symbols.size(), width));
    }
    for (std::size_t c = 0; c < symbols.size(); ++c) {
      data.cells[r * width + c].symbol = std::move(symbols[c]);
    }
  }
  data.cursor = cursor;
  data.cursor_visible = cursor_visible;
  return data;
}

frame::FrameData demo_frame(std::string_view session) {
  // A valid session name is ASCII and up to 64 bytes, which can overrun the width: cut it there.
  // Row 0 is the daemon's own line, which a window never shows: the greeting starts below it.
  const std::array<std::string, 3> rows{
      "", fmt::format("fake Dasko session {}", session).substr(0, kDemoWidth),
      "this is the test daemon of korvo"};
  return *text_frame(kDemoWidth, kDemoHeight, rows, kDemoCursor, true);
}

frame::FrameDiff echo_diff(frame::Cursor& cursor, std::uint16_t width, std::uint16_t height,
                           char32_t c) {
  std::vector<std::uint8_t> utf8;
  korvo_client::wire::Writer(utf8).character(c);

  frame::FrameDiff diff;
  diff.width = width;
  diff.height = height;
  auto& [column, row] = cursor;
  if (column >= width) column = 0;
  if (row >= height) row = 0;
  diff.runs.push_back(frame::DiffRun{
      .start = static_cast<std::uint32_t>(std::uint32_t{row} * width + column),
      .symbols = {std::string(utf8.begin(), utf8.end())},
  });
  if (++column == width) {
    column = 0;
    if (++row == height) row = 0;
  }
  diff.cursor = cursor;
  diff.cursor_visible = true;
  return diff;
}

bool is_printable(char32_t c) { return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0); }

}  // namespace korvo_testing::fake_dasko
