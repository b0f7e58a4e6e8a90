// korvo_client/internal/record_codec.cpp — the field order of every record in the session
// protocol. The daemon reads and writes these exact sequences: a field moved here breaks the link.
#include "korvo_client/internal/record_codec.h"

#include <algorithm>

namespace korvo_client::internal {

namespace {

template <class E>
void write_enum(Writer& w, E v) {
  w.variant(static_cast<std::uint32_t>(v));
}

template <class E>
bool read_enum(Reader& r, std::uint32_t count, E& v) {
  std::uint32_t index = 0;
  if (!r.variant(count, index)) return false;
  v = static_cast<E>(index);
  return true;
}

bool has_hyperlinks(std::uint32_t version) { return version > kLastVersionWithoutHyperlinks; }

}  // namespace

void write(Writer& w, KeyEventKind v) { write_enum(w, v); }
void write(Writer& w, MouseButton v) { write_enum(w, v); }
void write(Writer& w, PeekKind v) { write_enum(w, v); }
void write(Writer& w, Side v) { write_enum(w, v); }
bool read(Reader& r, KeyEventKind& v) { return read_enum(r, 3, v); }
bool read(Reader& r, MouseButton& v) { return read_enum(r, 3, v); }
bool read(Reader& r, PeekKind& v) { return read_enum(r, 3, v); }
bool read(Reader& r, Side& v) { return read_enum(r, 2, v); }

void write(Writer& w, const KeyCode& v) {
  write_enum(w, v.kind);
  switch (v.kind) {
    case KeyCode::Kind::Function:
      w.u8(static_cast<std::uint8_t>(v.value));
      break;
    case KeyCode::Kind::Char:
      w.character(static_cast<char32_t>(v.value));
      break;
    case KeyCode::Kind::Extra25:
    case KeyCode::Kind::Extra26:
      w.variant(v.value);
      break;
    default:
      break;
  }
}

bool read(Reader& r, KeyCode& v) {
  if (!read_enum(r, KeyCode::kKinds, v.kind)) return false;
  v.value = 0;
  switch (v.kind) {
    case KeyCode::Kind::Function: {
      std::uint8_t number = 0;
      if (!r.u8(number)) return false;
      v.value = number;
      return true;
    }
    case KeyCode::Kind::Char: {
      char32_t c = 0;
      if (!r.character(c)) return false;
      v.value = c;
      return true;
    }
    case KeyCode::Kind::Extra25:
      return r.variant(KeyCode::kExtra25SubKinds, v.value);
    case KeyCode::Kind::Extra26:
      return r.variant(KeyCode::kExtra26SubKinds, v.value);
    default:
      return true;
  }
}

void write(Writer& w, const KeyInput& v) {
  write(w, v.code);
  w.u8(v.modifiers);
  write(w, v.kind);
  w.u8(v.state);
}

bool read(Reader& r, KeyInput& v) {
  return read(r, v.code) && r.u8(v.modifiers) && read(r, v.kind) && r.u8(v.state);
}

namespace {
bool has_button(MouseKind::Kind k) {
  return k == MouseKind::Kind::Down || k == MouseKind::Kind::Up || k == MouseKind::Kind::Drag;
}
}  // namespace

void write(Writer& w, const MouseKind& v) {
  write_enum(w, v.kind);
  if (has_button(v.kind)) write(w, v.button);
}

bool read(Reader& r, MouseKind& v) {
  if (!read_enum(r, MouseKind::kKinds, v.kind)) return false;
  v.button = MouseButton::Left;
  return !has_button(v.kind) || read(r, v.button);
}

void write(Writer& w, const MouseInput& v) {
  write(w, v.kind);
  w.u16(v.column);
  w.u16(v.row);
  w.u8(v.modifiers);
}

bool read(Reader& r, MouseInput& v) {
  return read(r, v.kind) && r.u16(v.column) && r.u16(v.row) && r.u8(v.modifiers);
}

void write(Writer& w, const DockRequest& v) {
  write(w, v.first);
  w.u8(v.second);
  w.u8(v.third);
  w.u16(v.fourth);
  w.u8(v.fifth);
  w.u8(v.sixth);
}

bool read(Reader& r, DockRequest& v) {
  return read(r, v.first) && r.u8(v.second) && r.u8(v.third) && r.u16(v.fourth) && r.u8(v.fifth) &&
         r.u8(v.sixth);
}

void write(Writer& w, const frame::Rgb& v) {
  w.u8(v.r);
  w.u8(v.g);
  w.u8(v.b);
}

bool read(Reader& r, frame::Rgb& v) { return r.u8(v.r) && r.u8(v.g) && r.u8(v.b); }

void write(Writer& w, const TerminalColorSet& v) {
  write(w, v.base);
  write(w, v.palette);
}

bool read(Reader& r, TerminalColorSet& v) { return read(r, v.base) && read(r, v.palette); }

void write(Writer& w, const SideConfig& v) {
  w.boolean(v.visible);
  w.u16(v.width);
  write(w, v.docks);
  write(w, v.sizes);
}

bool read(Reader& r, SideConfig& v) {
  return r.boolean(v.visible) && r.u16(v.width) && read(r, v.docks) && read(r, v.sizes);
}

void write(Writer& w, const SidebarsConfig& v) {
  write(w, v.left);
  write(w, v.right);
  write(w, v.files_side);
}

bool read(Reader& r, SidebarsConfig& v) {
  return read(r, v.left) && read(r, v.right) && read(r, v.files_side);
}

void write(Writer& w, const ShellSidebars& v) {
  w.u64(v.revision);
  write(w, v.layout);
  w.boolean(v.workspace_paths);
}

bool read(Reader& r, ShellSidebars& v) {
  return r.u64(v.revision) && read(r, v.layout) && r.boolean(v.workspace_paths);
}

void write(Writer& w, const ShellWorkspace& v) {
  w.text(v.dot);
  w.u32(v.dot_color);
  w.text(v.id);
  w.u16(v.index);
  w.text(v.name);
  w.text(v.cwd);
  write(w, v.branch);
  w.boolean(v.active);
  w.boolean(v.selected);
  w.boolean(v.nested);
}

bool read(Reader& r, ShellWorkspace& v) {
  return r.text(v.dot) && r.u32(v.dot_color) && r.text(v.id) && r.u16(v.index) && r.text(v.name) &&
         r.text(v.cwd) && read(r, v.branch) && r.boolean(v.active) && r.boolean(v.selected) &&
         r.boolean(v.nested);
}

void write(Writer& w, const ShellDockBlock& v) {
  w.u16(v.x);
  w.u16(v.y);
  w.u16(v.width);
  w.u16(v.height);
}

bool read(Reader& r, ShellDockBlock& v) {
  return r.u16(v.x) && r.u16(v.y) && r.u16(v.width) && r.u16(v.height);
}

void write(Writer& w, const ShellResize& v) {
  w.boolean(v.flag);
  write(w, v.values);
}

bool read(Reader& r, ShellResize& v) { return r.boolean(v.flag) && read(r, v.values); }

void write(Writer& w, const MachineFormTheme& v) {
  for (std::uint32_t c : {v.surface, v.border, v.text, v.subtext0, v.subtext1, v.accent,
                          v.accent_text, v.divider, v.rule, v.error}) {
    w.u32(c);
  }
}

bool read(Reader& r, MachineFormTheme& v) {
  return r.u32(v.surface) && r.u32(v.border) && r.u32(v.text) && r.u32(v.subtext0) &&
         r.u32(v.subtext1) && r.u32(v.accent) && r.u32(v.accent_text) && r.u32(v.divider) &&
         r.u32(v.rule) && r.u32(v.error);
}

void write(Writer& w, const ShellDockRect& v) {
  write(w, v.resize);
  write(w, v.session_slot);
  write(w, v.button);
  write(w, v.extra_block);
  w.boolean(v.first_flag);
  w.boolean(v.second_flag);
  w.boolean(v.third_flag);
  w.u16(v.x);
  w.u16(v.y);
  w.u16(v.w);
  w.u16(v.h);
  w.boolean(v.paths);
  write(w, v.colors);
  write(w, v.theme);
}

bool read(Reader& r, ShellDockRect& v) {
  return read(r, v.resize) && read(r, v.session_slot) && read(r, v.button) &&
         read(r, v.extra_block) && r.boolean(v.first_flag) && r.boolean(v.second_flag) &&
         r.boolean(v.third_flag) && r.u16(v.x) && r.u16(v.y) && r.u16(v.w) && r.u16(v.h) &&
         r.boolean(v.paths) && read(r, v.colors) && read(r, v.theme);
}

void write(Writer& w, const SoundSignal& v) {
  w.variant(v.cue);
  w.variant(v.style);
}

bool read(Reader& r, SoundSignal& v) {
  std::uint32_t cue = 0, style = 0;
  if (!r.variant(SoundSignal::kCues, cue) || !r.variant(SoundSignal::kStyles, style)) return false;
  v.cue = static_cast<std::uint8_t>(cue);
  v.style = static_cast<std::uint8_t>(style);
  return true;
}

void write(Writer& w, const frame::Cursor& v) {
  w.u16(v.first);
  w.u16(v.second);
}

bool read(Reader& r, frame::Cursor& v) { return r.u16(v.first) && r.u16(v.second); }

void write(Writer& w, const frame::CellData& v) {
  w.text(v.symbol);
  w.u32(v.fg);
  w.u32(v.bg);
  w.u16(v.mods);
}

bool read(Reader& r, frame::CellData& v) { return r.cells(&v, 1); }

void write(Writer& w, const frame::FrameHyperlink& v) {
  w.u32(v.start);
  w.u32(v.end);
  w.text(v.uri);
}

bool read(Reader& r, frame::FrameHyperlink& v) {
  return r.u32(v.start) && r.u32(v.end) && r.text(v.uri);
}

namespace {

// The lists on the hot path of every attach and every burst of output, a frame's cells and a diff
// run's symbols: made a slice at a time and filled in place by the reader's batch reads, so that
// each element is written while its cache line is still near.
template <class T, class ReadSlice>
bool read_in_slices(Reader& r, std::vector<T>& out, ReadSlice read_slice) {
  constexpr std::size_t kSlice = 256;
  std::uint64_t n = 0;
  if (!r.list_length(out, n)) return false;
  while (out.size() < n) {
    const std::size_t base = out.size();
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(n - base, kSlice));
    out.resize(base + count);
    if (!read_slice(out.data() + base, count)) return false;
  }
  return true;
}

bool read_cells(Reader& r, std::vector<frame::CellData>& cells) {
  return read_in_slices(r, cells,
                        [&r](frame::CellData* at, std::size_t n) { return r.cells(at, n); });
}

bool read_symbols(Reader& r, std::vector<frame::Symbol>& symbols) {
  return read_in_slices(r, symbols,
                        [&r](frame::Symbol* at, std::size_t n) { return r.symbols(at, n); });
}

}  // namespace

void write(Writer& w, const frame::DiffRun& v) {
  w.u32(v.start);
  w.u32(v.fg);
  w.u32(v.bg);
  w.u16(v.mods);
  w.length(v.symbols.size());
  w.symbols(v.symbols.data(), v.symbols.size());
}

bool read(Reader& r, frame::DiffRun& v) {
  return r.u32(v.start) && r.u32(v.fg) && r.u32(v.bg) && r.u16(v.mods) &&
         read_symbols(r, v.symbols);
}

void write(Writer& w, const frame::FrameDiff& v) {
  w.u16(v.width);
  w.u16(v.height);
  write(w, v.runs);
  write(w, v.cursor);
  w.boolean(v.cursor_visible);
}

bool read(Reader& r, frame::FrameDiff& v) {
  return r.u16(v.width) && r.u16(v.height) && read(r, v.runs) && read(r, v.cursor) &&
         r.boolean(v.cursor_visible);
}

void write(Writer& w, const frame::FrameData& v, std::uint32_t version) {
  w.u16(v.width);
  w.u16(v.height);
  w.length(v.cells.size());
  w.cells(v.cells.data(), v.cells.size());
  if (has_hyperlinks(version)) write(w, v.hyperlinks);
  write(w, v.cursor);
  w.boolean(v.cursor_visible);
}

bool read(Reader& r, frame::FrameData& v, std::uint32_t version) {
  if (!r.u16(v.width) || !r.u16(v.height) || !read_cells(r, v.cells)) return false;
  if (has_hyperlinks(version)) {
    if (!read(r, v.hyperlinks)) return false;
  } else {
    v.hyperlinks.clear();
  }
  return read(r, v.cursor) && r.boolean(v.cursor_visible);
}

}  // namespace korvo_client::internal
