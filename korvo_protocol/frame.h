// korvo_protocol/frame.h — the screen of one terminal pane as the daemon describes it: a full
// frame (`FrameData`) or the changes since the last one (`FrameDiff`). Plain values, no I/O.
//   FrameData frame = ...;
//   if (auto applied = frame.apply_diff(diff); !applied) resync();
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "korvo_protocol/symbol.h"

namespace korvo_protocol::frame {

// Bit 6 of `CellData::mods`: the cell's background is painted with its foreground colour.
inline constexpr std::uint16_t kModReverse = 1u << 6;

// One cell. An empty symbol is a blank cell, drawn as one space. Colours are coded as in
// `decode_color` below.
struct CellData {
  Symbol symbol;
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::uint16_t mods = 0;

  friend bool operator==(const CellData&, const CellData&) = default;
};

// A hyperlink over part of the screen; `start` and `end` are kept as the daemon sends them.
struct FrameHyperlink {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string uri;

  friend bool operator==(const FrameHyperlink&, const FrameHyperlink&) = default;
};

// Cursor position: 0-based column, then row.
using Cursor = std::pair<std::uint16_t, std::uint16_t>;

// One consecutive stretch of changed cells with one style; symbols[i] goes to cell start + i.
// A run may continue past the end of a row into the next row.
struct DiffRun {
  std::uint32_t start = 0;
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::uint16_t mods = 0;
  std::vector<Symbol> symbols;

  friend bool operator==(const DiffRun&, const DiffRun&) = default;
};

// The changes of one pane's screen since its previous frame or diff.
struct FrameDiff {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<DiffRun> runs;
  std::optional<Cursor> cursor;
  bool cursor_visible = false;

  friend bool operator==(const FrameDiff&, const FrameDiff&) = default;
};

// Why a diff was refused. The frame is unchanged in every case.
struct SizeMismatch {
  std::uint16_t diff_width, diff_height, frame_width, frame_height;
  friend bool operator==(const SizeMismatch&, const SizeMismatch&) = default;
};
struct RunOutOfRange {
  std::uint32_t start;
  std::uint64_t symbols;
  friend bool operator==(const RunOutOfRange&, const RunOutOfRange&) = default;
};
using DiffError = std::variant<SizeMismatch, RunOutOfRange>;

// The whole visible screen of one pane. Cell (c, r) is cells[r * width + c]; the cursor is drawn
// only when present and `cursor_visible`.
struct FrameData {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<CellData> cells;
  std::vector<FrameHyperlink> hyperlinks;
  std::optional<Cursor> cursor;
  bool cursor_visible = false;

  // Brings the frame up to date from `diff`: all runs are checked before any is applied, later
  // runs win where runs overlap, and the cursor is copied. Size and hyperlinks never change.
  std::expected<void, DiffError> apply_diff(const FrameDiff& diff);

  friend bool operator==(const FrameData&, const FrameData&) = default;
};

// A cell colour: kind in bits 24-31 (0 default, 1 palette index in bits 0-7, anything else a
// 24-bit true colour in bits 0-23).
struct DefaultColor {
  friend bool operator==(DefaultColor, DefaultColor) = default;
};
struct PaletteColor {
  std::uint8_t index;
  friend bool operator==(PaletteColor, PaletteColor) = default;
};
struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
using Color = std::variant<DefaultColor, PaletteColor, Rgb>;

Color decode_color(std::uint32_t coded);

// The RGB value of palette indexes 16-255 (the 6x6x6 cube and the grey ramp). Indexes 0-15 are the
// theme's ANSI colours and have no fixed value: nullopt.
std::optional<Rgb> palette_rgb(std::uint8_t index);

}  // namespace korvo_protocol::frame

namespace korvo_protocol {

// Terminal columns that `text` takes (Unicode 16.0 East Asian Width with ambiguous as narrow,
// zero-width classes, emoji sequences and a few script ligatures), measured over the whole text.
// Not clamped: 0 for "", and more than 2 for several characters. A byte that is not part of
// well-formed UTF-8 counts one column. Allocates nothing; safe from any thread.
std::size_t symbol_width(std::string_view text);

}  // namespace korvo_protocol
