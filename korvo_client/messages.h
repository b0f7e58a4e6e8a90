// korvo_client/messages.h — the records that the session protocol's messages carry, shared by
// both directions. The message sets themselves are in client_message.h and server_message.h.
// Fields are in wire order; codec.h gives their bytes. Several records belong to the daemon's own
// layout logic: the client carries them exactly as they arrive and gives their fields neutral
// names where the daemon alone defines the meaning.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo_client {

// Bits of `KeyInput::modifiers` and `MouseInput::modifiers`; the client sets no other bit.
inline constexpr std::uint8_t kModShift = 1;
inline constexpr std::uint8_t kModControl = 2;
inline constexpr std::uint8_t kModAlt = 4;
inline constexpr std::uint8_t kModSuper = 8;

// A key, as the union of key codes. `value` carries the payload of the kinds that have one and is
// 0 for every other kind: the key number (1-12) of `Function`, the code point of `Char` (a
// Unicode scalar value; a space is Char 32), the sub-kind index of `Extra25` (0-12) and
// `Extra26` (0-13). The client produces only `Backspace` to `Escape`; the others exist in the
// format and are carried as they stand.
struct KeyCode {
  enum class Kind : std::uint8_t {
    Backspace,
    Enter,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Tab,
    BackTab,
    Delete,
    Insert,
    Function,
    Char,
    Null,
    Escape,
    Extra18,
    Extra19,
    Extra20,
    Extra21,
    Extra22,
    Extra23,
    Extra24,
    Extra25,
    Extra26,
  };
  static constexpr std::uint32_t kKinds = 27;
  static constexpr std::uint32_t kExtra25SubKinds = 13;
  static constexpr std::uint32_t kExtra26SubKinds = 14;

  Kind kind = Kind::Null;
  std::uint32_t value = 0;

  static KeyCode character(char32_t c) { return {Kind::Char, c}; }
  static KeyCode function(std::uint8_t number) { return {Kind::Function, number}; }

  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

enum class KeyEventKind : std::uint8_t { Press, Repeat, Release };

struct KeyInput {
  KeyCode code;
  std::uint8_t modifiers = 0;  // kMod* bits
  KeyEventKind kind = KeyEventKind::Press;
  std::uint8_t state = 0;  // extra key state; the client always sends 0

  friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// What the pointer did. `button` belongs to `Down`, `Up` and `Drag` and is `Left` for the other
// kinds. One wheel message is one step: the window sends `WheelPositive` for a positive delta and
// `WheelNegative` otherwise. `Extra6` and `Extra7` exist in the format; the client never sends
// them.
struct MouseKind {
  enum class Kind : std::uint8_t {
    Down,
    Up,
    Drag,
    Move,
    WheelNegative,
    WheelPositive,
    Extra6,
    Extra7,
  };
  static constexpr std::uint32_t kKinds = 8;

  Kind kind = Kind::Move;
  MouseButton button = MouseButton::Left;

  friend bool operator==(const MouseKind&, const MouseKind&) = default;
};

struct MouseInput {
  MouseKind kind;
  std::uint16_t column = 0;  // 0-based cell column of the pointer in the pane
  std::uint16_t row = 0;
  std::uint8_t modifiers = 0;  // kMod* bits

  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};

// The kinds of `PeekMode`, as the window uses them: `Background` on the connection it leaves,
// `Preview` on a session it starts to preview, `Foreground` on the one it switches to.
enum class PeekKind : std::uint8_t { Background, Preview, Foreground };

// The workspace dock request. The defaults are what this client always sends (00 01 01 00 00 00).
struct DockRequest {
  std::optional<std::uint16_t> first;
  std::uint8_t second = 1;
  std::uint8_t third = 1;
  std::uint16_t fourth = 0;
  std::uint8_t fifth = 0;
  std::uint8_t sixth = 0;

  friend bool operator==(const DockRequest&, const DockRequest&) = default;
};

// Terminal colours offered to the daemon: two base colours, then the sixteen ANSI colours. Each
// travels as three bytes with no length.
struct TerminalColorSet {
  std::array<korvo_protocol::frame::Rgb, 2> base{};
  std::array<korvo_protocol::frame::Rgb, 16> palette{};

  friend bool operator==(const TerminalColorSet&, const TerminalColorSet&) = default;
};

enum class Side : std::uint8_t { Left, Right };

struct SideConfig {
  bool visible = false;
  std::uint16_t width = 0;
  std::vector<std::string> docks;  // dock identifiers, stacked in order
  std::vector<std::uint16_t> sizes;

  friend bool operator==(const SideConfig&, const SideConfig&) = default;
};

struct SidebarsConfig {
  SideConfig left;
  SideConfig right;
  std::optional<Side> files_side;  // which sidebar holds the file panel

  friend bool operator==(const SidebarsConfig&, const SidebarsConfig&) = default;
};

// The sidebar layout. `revision` orders layouts between the window and the daemon.
struct ShellSidebars {
  std::uint64_t revision = 0;
  SidebarsConfig layout;
  bool workspace_paths = false;  // show workspace paths in the sidebar

  friend bool operator==(const ShellSidebars&, const ShellSidebars&) = default;
};

struct ShellWorkspace {
  std::string dot;  // the marker glyph
  std::uint32_t dot_color = 0;
  std::string id;
  std::uint16_t index = 0;
  std::string name;
  std::string cwd;
  std::optional<std::string> branch;
  bool active = false;
  bool selected = false;
  bool nested = false;

  friend bool operator==(const ShellWorkspace&, const ShellWorkspace&) = default;
};

// A rectangle of cells.
struct ShellDockBlock {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  friend bool operator==(const ShellDockBlock&, const ShellDockBlock&) = default;
};

struct ShellResize {
  bool flag = false;
  std::array<std::uint16_t, 5> values{};

  friend bool operator==(const ShellResize&, const ShellResize&) = default;
};

// Colours in the cell colour coding (korvo_protocol/frame.h).
struct MachineFormTheme {
  std::uint32_t surface = 0;
  std::uint32_t border = 0;
  std::uint32_t text = 0;
  std::uint32_t subtext0 = 0;
  std::uint32_t subtext1 = 0;
  std::uint32_t accent = 0;
  std::uint32_t accent_text = 0;
  std::uint32_t divider = 0;
  std::uint32_t rule = 0;
  std::uint32_t error = 0;

  friend bool operator==(const MachineFormTheme&, const MachineFormTheme&) = default;
};

struct ShellDockRect {
  std::optional<ShellResize> resize;
  std::optional<ShellDockBlock> session_slot;
  std::optional<ShellDockBlock> button;
  std::optional<ShellDockBlock> extra_block;
  bool first_flag = false;
  bool second_flag = false;
  bool third_flag = false;
  std::uint16_t x = 0;  // the dock's rectangle in cells
  std::uint16_t y = 0;
  std::uint16_t w = 0;
  std::uint16_t h = 0;
  bool paths = false;
  std::array<std::uint32_t, 6> colors{};
  MachineFormTheme theme;

  friend bool operator==(const ShellDockRect&, const ShellDockRect&) = default;
};

// A sound to play; both values are the daemon's variant indexes: `cue` 0-1, `style` 0-2.
struct SoundSignal {
  static constexpr std::uint32_t kCues = 2;
  static constexpr std::uint32_t kStyles = 3;

  std::uint8_t cue = 0;
  std::uint8_t style = 0;

  friend bool operator==(const SoundSignal&, const SoundSignal&) = default;
};

}  // namespace korvo_client
