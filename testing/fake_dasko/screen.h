// testing/fake_dasko/screen.h — the screens the fake daemon shows: frames built from lines of
// text, the demo's greeting, and the diffs that echo typed characters. Pure values, no I/O.
//   auto frame = text_frame(80, 24, {"hello"}, korvo_protocol::frame::Cursor{5, 0}, true);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo_testing::fake_dasko {

// The largest screen a script may ask for. Far above any real terminal, and keeps a mistyped size
// from building gigabytes of cells.
inline constexpr std::size_t kMaxScreenCells = 1 << 20;

// The cells of one line of UTF-8 text: one cell per code point (the fake daemon has no notion of
// wide or combining characters). `text` must be valid UTF-8.
std::vector<std::string> split_symbols(std::string_view text);

// A `width` x `height` frame whose first rows hold `rows`, every other cell blank, default colours.
// Fails with a reason when there are more rows than `height`, a row is wider than `width`, or the
// screen has more than kMaxScreenCells cells.
std::expected<korvo_protocol::frame::FrameData, std::string> text_frame(
    std::uint16_t width, std::uint16_t height, std::span<const std::string> rows,
    std::optional<korvo_protocol::frame::Cursor> cursor, bool cursor_visible);

// The demo's screen: 80 x 24, laid out as a daemon's: the first row is the daemon's own (blank
// here), "fake Dasko session <name>" and "this is the test daemon of korvo" on the two rows
// below it, the cursor visible at column 0 of row 4.
korvo_protocol::frame::FrameData demo_frame(std::string_view session);
inline constexpr std::uint16_t kDemoWidth = 80;
inline constexpr std::uint16_t kDemoHeight = 24;
inline constexpr korvo_protocol::frame::Cursor kDemoCursor{0, 4};

// The diff that shows `c` at `cursor` on a `width` x `height` screen (both at least 1) and moves
// the cursor one cell on: to the next row after the last column, back to the top after the last
// row. `cursor` is updated.
korvo_protocol::frame::FrameDiff echo_diff(korvo_protocol::frame::Cursor& cursor,
                                           std::uint16_t width, std::uint16_t height, char32_t c);

// Whether the demo echoes `c`: printable characters only, no C0 or C1 control, no DEL.
bool is_printable(char32_t c);

}  // namespace korvo_testing::fake_dasko
