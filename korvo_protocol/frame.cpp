// korvo_protocol/frame.cpp — applying a diff to a stored frame, and decoding cell colours.
#include "korvo_protocol/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvo_protocol::frame {

std::expected<void, DiffError> FrameData::apply_diff(const FrameDiff& diff) {
  if (diff.width != width || diff.height != height) {
    return std::unexpected(SizeMismatch{diff.width, diff.height, width, height});
  }
  // Every run is checked before any is applied, so a bad diff leaves the frame as it was and the
  // caller can ask for a full frame instead. The sum is taken in 64 bits, where a 32-bit start
  // plus the length of any vector cannot wrap.
  const std::uint64_t cell_count = cells.size();
  for (const DiffRun& run : diff.runs) {
    const std::uint64_t count = run.symbols.size();
    if (std::uint64_t{run.start} + count > cell_count) {
      return std::unexpected(RunOutOfRange{run.start, count});
    }
  }
  for (const DiffRun& run : diff.runs) {
    // Through locals: the symbols' byte stores could otherwise alias the vectors' own pointers,
    // which the loop would then read again for every cell.
    const Symbol* symbol = run.symbols.data();
    const Symbol* const end = symbol + run.symbols.size();
    CellData* cell = cells.data() + run.start;
    const std::uint32_t fg = run.fg, bg = run.bg;
    const std::uint16_t mods = run.mods;
    for (; symbol != end; ++symbol, ++cell) {
      cell->symbol = *symbol;
      cell->fg = fg;
      cell->bg = bg;
      cell->mods = mods;
    }
  }
  cursor = diff.cursor;
  cursor_visible = diff.cursor_visible;
  return {};
}

Color decode_color(std::uint32_t coded) {
  switch (coded >> 24) {
    case 0:
      return DefaultColor{};
    case 1:
      return PaletteColor{static_cast<std::uint8_t>(coded & 0xFF)};
    default:
      return Rgb{static_cast<std::uint8_t>((coded >> 16) & 0xFF),
                 static_cast<std::uint8_t>((coded >> 8) & 0xFF),
                 static_cast<std::uint8_t>(coded & 0xFF)};
  }
}

std::optional<Rgb> palette_rgb(std::uint8_t index) {
  // The xterm 256-colour layout: a 6x6x6 cube whose levels are not evenly spaced, then 24 greys.
  constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
  if (index < 16) return std::nullopt;
  if (index < 232) {
    const int i = index - 16;
    return Rgb{kCubeLevels[i / 36], kCubeLevels[(i / 6) % 6], kCubeLevels[i % 6]};
  }
  const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return Rgb{level, level, level};
}

}  // namespace korvo_protocol::frame
