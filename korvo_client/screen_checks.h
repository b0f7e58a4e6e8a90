// korvo_client/screen_checks.h — what a pane's surface takes of a daemon's screens. A full frame
// whose size is beyond what a window shows, or whose cells do not match its size, is refused
// before anything is sized by it; a cursor outside the screen, hyperlinks past its cells and
// symbols longer than a cell keeps are clipped. The window's readers of a screen (the pane
// frames, the grid, the renderer, the pointer's checks) then index a screen that holds exactly
// width × height cells. A notice is cut to what a toast shows. Pure: no I/O.
//   if (auto refused = screen_checks::refusal(frame)) { report(*refused); return; }
//   const Faults clipped = screen_checks::clip(frame);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "korvo_protocol/frame.h"

namespace korvo_client::screen_checks {

// The most columns, and the most rows, of a screen the window shows. A daemon's pane is at most
// a few thousand cells a side (a 7680-pixel display at a 5-pixel cell is 1536 columns); a larger
// size is a broken or hostile daemon.
inline constexpr std::uint16_t kMaxScreenSide = 4096;
// The longest symbol a cell keeps, in bytes: a character with several marks, or the longest
// emoji sequences (a kissing couple with two skin tones takes 35). A longer one is cut after its
// last whole character that fits.
inline constexpr std::size_t kMaxSymbolBytes = 64;
// The longest notice the window takes, in bytes: a toast shows a few lines of it, and laying out
// a frame's worth of text (64 MiB) in one took gigabytes. A longer one is cut after its last
// whole character that fits.
inline constexpr std::size_t kMaxNoticeBytes = 4096;

// What the surface refused or clipped of a screen; each is logged once per connection.
enum class Fault : std::uint8_t {
  ScreenTooLarge,    // refused: a side beyond kMaxScreenSide
  CellsDoNotMatch,   // refused: not width × height cells
  DiffDoesNotFit,    // refused: a diff for another size, a run past the cells, or no screen yet
  CursorOutside,     // clipped: the cursor is dropped
  HyperlinkOutside,  // clipped: a link is cut to the cells, or dropped when none is left
  SymbolTooLong,     // clipped: cut to kMaxSymbolBytes
  NoticeTooLong,     // clipped: cut to kMaxNoticeBytes
};
inline constexpr std::size_t kFaults = 7;

// A set of faults, one bit each.
class Faults {
 public:
  void add(Fault f) { bits_ |= bit(f); }
  void add(Faults other) { bits_ |= other.bits_; }
  bool has(Fault f) const { return (bits_ & bit(f)) != 0; }
  bool empty() const { return bits_ == 0; }
  friend bool operator==(Faults, Faults) = default;

 private:
  static std::uint8_t bit(Fault f) { return static_cast<std::uint8_t>(1u << static_cast<int>(f)); }
  std::uint8_t bits_ = 0;
};

// Why a full frame is refused (ScreenTooLarge or CellsDoNotMatch), or none.
std::optional<Fault> refusal(const korvo_protocol::frame::FrameData& frame);

// Clips a frame that refusal() accepted: its cursor, hyperlinks and symbols. What it clipped.
Faults clip(korvo_protocol::frame::FrameData& frame);

// After a diff was applied to `frame`: clips the cursor it set and the symbols its runs wrote.
Faults clip_after_diff(korvo_protocol::frame::FrameData& frame,
                       const korvo_protocol::frame::FrameDiff& diff);

// How much of a daemon's notice the window takes: all of it, or its first kMaxNoticeBytes cut
// after a whole character.
std::size_t notice_length(std::string_view text);

// The message a fault is logged with.
const char* message(Fault fault);

}  // namespace korvo_client::screen_checks
