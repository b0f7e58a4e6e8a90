// testing/fake_dasko/live/terminal.cpp — libvterm behind the pane's terminal.
#include "testing/fake_dasko/live/terminal.h"

#include <vterm.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace frame = korvo_protocol::frame;
using korvo_client::KeyCode;

// The daemon's attribute bits of `CellData::mods`.
constexpr std::uint16_t kBold = 1;
constexpr std::uint16_t kItalic = 4;
constexpr std::uint16_t kUnderline = 8;
constexpr std::uint16_t kBlink = 16;
constexpr std::uint16_t kStrike = 256;

std::uint32_t coded(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c)) return (1u << 24) | c.indexed.idx;
  return (2u << 24) | (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) |
         c.rgb.blue;
}

void append_utf8(std::string& out, std::uint32_t c) {
  if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) c = 0xfffd;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

VTermModifier modifiers(std::uint8_t mods) {
  int out = VTERM_MOD_NONE;
  if (mods & korvo_client::kModShift) out |= VTERM_MOD_SHIFT;
  if (mods & korvo_client::kModControl) out |= VTERM_MOD_CTRL;
  if (mods & korvo_client::kModAlt) out |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(out);
}

// The libvterm key of a named key; VTERM_KEY_NONE for characters and keys it has no name for.
VTermKey named_key(const KeyCode& code) {
  switch (code.kind) {
    case KeyCode::Kind::Backspace:
      return VTERM_KEY_BACKSPACE;
    case KeyCode::Kind::Enter:
      return VTERM_KEY_ENTER;
    case KeyCode::Kind::Left:
      return VTERM_KEY_LEFT;
    case KeyCode::Kind::Right:
      return VTERM_KEY_RIGHT;
    case KeyCode::Kind::Up:
      return VTERM_KEY_UP;
    case KeyCode::Kind::Down:
      return VTERM_KEY_DOWN;
    case KeyCode::Kind::Home:
      return VTERM_KEY_HOME;
    case KeyCode::Kind::End:
      return VTERM_KEY_END;
    case KeyCode::Kind::PageUp:
      return VTERM_KEY_PAGEUP;
    case KeyCode::Kind::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case KeyCode::Kind::Tab:
    case KeyCode::Kind::BackTab:
      return VTERM_KEY_TAB;
    case KeyCode::Kind::Delete:
      return VTERM_KEY_DEL;
    case KeyCode::Kind::Insert:
      return VTERM_KEY_INS;
    case KeyCode::Kind::Escape:
      return VTERM_KEY_ESCAPE;
    case KeyCode::Kind::Function:
      return code.value >= 1 && code.value <= 24
                 ? static_cast<VTermKey>(VTERM_KEY_FUNCTION(code.value))
                 : VTERM_KEY_NONE;
    default:
      return VTERM_KEY_NONE;
  }
}

}  // namespace

struct Terminal::Callbacks {
  static void output(const char* bytes, std::size_t len, void* user) {
    static_cast<Terminal*>(user)->output_.append(bytes, len);
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    switch (prop) {
      case VTERM_PROP_TITLE:
        self->title_ = value->string ? value->string : "";
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self->mouse_mode_ = value->number;
        break;
      default:
        break;
    }
    return 1;
  }
};

Terminal::Terminal(std::uint16_t rows, std::uint16_t columns)
    : rows_(std::max<std::uint16_t>(rows, 1)), columns_(std::max<std::uint16_t>(columns, 1)) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Callbacks::output, this);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks kScreenCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &Callbacks::settermprop,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

Terminal::~Terminal() { vterm_free(vt_); }

void Terminal::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void Terminal::resize(std::uint16_t rows, std::uint16_t columns) {
  rows_ = std::max<std::uint16_t>(rows, 1);
  columns_ = std::max<std::uint16_t>(columns, 1);
  vterm_set_size(vt_, rows_, columns_);
}

frame::FrameData Terminal::snapshot() const {
  frame::FrameData out;
  out.width = columns_;
  out.height = rows_;
  out.cells.resize(std::size_t{rows_} * columns_);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  VTermScreenCell cell;
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < columns_; ++col) {
      if (!vterm_screen_get_cell(screen, VTermPos{row, col}, &cell)) continue;
      frame::CellData& to = out.cells[static_cast<std::size_t>(row) * columns_ + col];
      // The right half of a wide character: an empty cell that the renderer skips.
      if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;
      text.clear();
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        append_utf8(text, cell.chars[i]);
      }
      if (text == " ") text.clear();
      to.symbol = text;
      to.fg = coded(cell.fg, true);
      to.bg = coded(cell.bg, false);
      std::uint16_t mods = 0;
      if (cell.attrs.bold) mods |= kBold;
      if (cell.attrs.italic) mods |= kItalic;
      if (cell.attrs.underline) mods |= kUnderline;
      if (cell.attrs.blink) mods |= kBlink;
      if (cell.attrs.reverse) mods |= frame::kModReverse;
      if (cell.attrs.strike) mods |= kStrike;
      to.mods = mods;
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
  if (cursor.row >= 0 && cursor.col >= 0 && cursor.row < rows_ && cursor.col < columns_) {
    out.cursor = frame::Cursor{static_cast<std::uint16_t>(cursor.col),
                               static_cast<std::uint16_t>(cursor.row)};
  }
  out.cursor_visible = cursor_visible_;
  return out;
}

std::string Terminal::row_text(std::uint16_t row) const {
  std::string out;
  if (row >= rows_) return out;
  VTermScreen* screen = vterm_obtain_screen(vt_);
  VTermScreenCell cell;
  for (int col = 0; col < columns_; ++col) {
    if (!vterm_screen_get_cell(screen, VTermPos{row, col}, &cell)) continue;
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // a wide character's half
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      append_utf8(out, cell.chars[i]);
    }
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string Terminal::last_lines(std::size_t lines) const {
  std::vector<std::string> rows;
  for (std::uint16_t r = 0; r < rows_; ++r) rows.push_back(row_text(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  const std::size_t first = rows.size() > lines ? rows.size() - lines : 0;
  std::string out;
  for (std::size_t i = first; i < rows.size(); ++i) {
    out += rows[i];
    out += '\n';
  }
  return out;
}

void Terminal::key(const korvo_client::KeyInput& input) {
  if (input.kind == korvo_client::KeyEventKind::Release) return;
  VTermModifier mods = modifiers(input.modifiers);
  if (input.code.kind == KeyCode::Kind::BackTab) {
    mods = static_cast<VTermModifier>(mods | VTERM_MOD_SHIFT);
  }
  if (input.code.kind == KeyCode::Kind::Char) {
    vterm_keyboard_unichar(vt_, input.code.value, mods);
  } else if (input.code.kind == KeyCode::Kind::Null) {
    output_ += '\0';
  } else if (const VTermKey key = named_key(input.code); key != VTERM_KEY_NONE) {
    vterm_keyboard_key(vt_, key, mods);
  }
}

void Terminal::paste(std::string_view text) {
  vterm_keyboard_start_paste(vt_);
  output_ += text;
  vterm_keyboard_end_paste(vt_);
}

bool Terminal::mouse(const korvo_client::MouseInput& input) {
  if (mouse_mode_ == 0) return false;
  using Kind = korvo_client::MouseKind::Kind;
  const VTermModifier mods = modifiers(input.modifiers);
  vterm_mouse_move(vt_, input.row, input.column, mods);
  const int button = input.kind.button == korvo_client::MouseButton::Left     ? 1
                     : input.kind.button == korvo_client::MouseButton::Middle ? 2
                                                                              : 3;
  switch (input.kind.kind) {
    case Kind::Down:
      vterm_mouse_button(vt_, button, true, mods);
      break;
    case Kind::Up:
      vterm_mouse_button(vt_, button, false, mods);
      break;
    case Kind::WheelPositive:
      vterm_mouse_button(vt_, 4, true, mods);
      break;
    case Kind::WheelNegative:
      vterm_mouse_button(vt_, 5, true, mods);
      break;
    default:
      break;
  }
  return true;
}

std::string Terminal::take_output() { return std::exchange(output_, std::string()); }

}  // namespace korvo_testing::fake_dasko::live
