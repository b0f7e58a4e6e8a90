// korvo_client/internal/record_codec.h — reading and writing the records that session messages
// carry, field by field in wire order, on the primitives of wire.h. Private to the message codec.
// Every `read` returns false with the reason in the reader; every `write` appends and cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_client/wire.h"
#include "korvo_protocol/frame.h"

namespace korvo_client::internal {

using wire::Reader;
using wire::Writer;
namespace frame = korvo_protocol::frame;

// Versions up to this one send `FrameData` without its hyperlink list.
inline constexpr std::uint32_t kLastVersionWithoutHyperlinks = 18;

inline void write(Writer& w, std::uint8_t v) { w.u8(v); }
inline void write(Writer& w, std::uint16_t v) { w.u16(v); }
inline void write(Writer& w, std::uint32_t v) { w.u32(v); }
inline void write(Writer& w, std::uint64_t v) { w.u64(v); }
inline void write(Writer& w, bool v) { w.boolean(v); }
inline void write(Writer& w, const std::string& v) { w.text(v); }
inline void write(Writer& w, const frame::Symbol& v) { w.text(v); }
inline bool read(Reader& r, std::uint8_t& v) { return r.u8(v); }
inline bool read(Reader& r, std::uint16_t& v) { return r.u16(v); }
inline bool read(Reader& r, std::uint32_t& v) { return r.u32(v); }
inline bool read(Reader& r, std::uint64_t& v) { return r.u64(v); }
inline bool read(Reader& r, bool& v) { return r.boolean(v); }
inline bool read(Reader& r, std::string& v) { return r.text(v); }
inline bool read(Reader& r, frame::Symbol& v) { return r.symbol(v); }

// Enumerations travel as their variant index.
void write(Writer& w, KeyEventKind v);
void write(Writer& w, MouseButton v);
void write(Writer& w, PeekKind v);
void write(Writer& w, Side v);
bool read(Reader& r, KeyEventKind& v);
bool read(Reader& r, MouseButton& v);
bool read(Reader& r, PeekKind& v);
bool read(Reader& r, Side& v);

void write(Writer& w, const KeyCode& v);
void write(Writer& w, const KeyInput& v);
void write(Writer& w, const MouseKind& v);
void write(Writer& w, const MouseInput& v);
void write(Writer& w, const DockRequest& v);
void write(Writer& w, const frame::Rgb& v);
void write(Writer& w, const TerminalColorSet& v);
void write(Writer& w, const SideConfig& v);
void write(Writer& w, const SidebarsConfig& v);
void write(Writer& w, const ShellSidebars& v);
void write(Writer& w, const ShellWorkspace& v);
void write(Writer& w, const ShellDockBlock& v);
void write(Writer& w, const ShellResize& v);
void write(Writer& w, const MachineFormTheme& v);
void write(Writer& w, const ShellDockRect& v);
void write(Writer& w, const SoundSignal& v);
void write(Writer& w, const frame::Cursor& v);
void write(Writer& w, const frame::CellData& v);
void write(Writer& w, const frame::FrameHyperlink& v);
void write(Writer& w, const frame::DiffRun& v);
void write(Writer& w, const frame::FrameDiff& v);
// The wire form follows the protocol version: no hyperlink list up to version 18.
void write(Writer& w, const frame::FrameData& v, std::uint32_t version);

bool read(Reader& r, KeyCode& v);
bool read(Reader& r, KeyInput& v);
bool read(Reader& r, MouseKind& v);
bool read(Reader& r, MouseInput& v);
bool read(Reader& r, DockRequest& v);
bool read(Reader& r, frame::Rgb& v);
bool read(Reader& r, TerminalColorSet& v);
bool read(Reader& r, SideConfig& v);
bool read(Reader& r, SidebarsConfig& v);
bool read(Reader& r, ShellSidebars& v);
bool read(Reader& r, ShellWorkspace& v);
bool read(Reader& r, ShellDockBlock& v);
bool read(Reader& r, ShellResize& v);
bool read(Reader& r, MachineFormTheme& v);
bool read(Reader& r, ShellDockRect& v);
bool read(Reader& r, SoundSignal& v);
bool read(Reader& r, frame::Cursor& v);
bool read(Reader& r, frame::CellData& v);
bool read(Reader& r, frame::FrameHyperlink& v);
bool read(Reader& r, frame::DiffRun& v);
bool read(Reader& r, frame::FrameDiff& v);
// Read under version 18 or lower, the frame gets an empty hyperlink list.
bool read(Reader& r, frame::FrameData& v, std::uint32_t version);

// Optional values, lists and fixed-size arrays of any of the above. Declared before their
// definitions so that nested forms (an optional list) find each other.
template <class T>
void write(Writer& w, const std::optional<T>& v);
template <class T>
void write(Writer& w, const std::vector<T>& v);
template <class T, std::size_t N>
void write(Writer& w, const std::array<T, N>& v);
template <class T>
bool read(Reader& r, std::optional<T>& v);
template <class T>
bool read(Reader& r, std::vector<T>& v);
template <class T, std::size_t N>
bool read(Reader& r, std::array<T, N>& v);

template <class T>
void write(Writer& w, const std::optional<T>& v) {
  w.option_tag(v.has_value());
  if (v) write(w, *v);
}

template <class T>
void write(Writer& w, const std::vector<T>& v) {
  w.length(v.size());
  for (const T& e : v) write(w, e);
}

template <class T, std::size_t N>
void write(Writer& w, const std::array<T, N>& v) {
  for (const T& e : v) write(w, e);
}

template <class T>
bool read(Reader& r, std::optional<T>& v) {
  bool present = false;
  if (!r.option_tag(present)) return false;
  if (!present) {
    v.reset();
    return true;
  }
  return read(r, v.emplace());
}

// Each element is built in place in the list, so its texts land straight in their own storage.
template <class T>
bool read(Reader& r, std::vector<T>& v) {
  std::uint64_t n = 0;
  if (!r.list_length(v, n)) return false;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!read(r, v.emplace_back())) return false;
  }
  return true;
}

template <class T, std::size_t N>
bool read(Reader& r, std::array<T, N>& v) {
  for (T& e : v) {
    if (!read(r, e)) return false;
  }
  return true;
}

}  // namespace korvo_client::internal
