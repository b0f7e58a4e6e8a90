// testing/fake_dasko/live/terminal.cpp — libvterm's state behind the pane's terminal, drawing on
// a TerminalScreen.
#include "testing/fake_dasko/live/terminal.h"

#include <vterm.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "testing/fake_dasko/live/key_encoding.h"
#include "testing/fake_dasko/live/utf8.h"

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

// The top byte tells the kind of colour and the low bytes its value: palette entry 1 is
// 0x01000001, red 255 green 128 blue 0 is 0x02FF8000. True black is 0x02000000 and so stays
// distinct from the default, 0.
std::uint32_t coded(const VTermColor& c, bool foreground) {
  // Tested first because libvterm marks a default colour with a flag beside its indexed or RGB
  // form; the later tests would code it as an ordinary colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c)) return (1u << 24) | c.indexed.idx;
  return (2u << 24) | (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) |
         c.rgb.blue;
}

// The cell's text into `to`: empty for a blank, a space or a wide character's right half.
void set_symbol(frame::Symbol& to, const TermCell& cell) {
  // A space followed by a combining character is not blank, hence the look at the second entry.
  const char32_t first = cell.chars[0];
  if (first == 0 || first == kWideTail || (first == ' ' && cell.chars[1] == 0)) return;
  // A code point takes at most 4 bytes in UTF-8, so a full cell fits.
  char text[kMaxCellChars * 4];
  char* end = text;
  for (std::size_t i = 0; i < kMaxCellChars && cell.chars[i] != 0; ++i) {
    end = put_utf8(end, cell.chars[i]);
  }
  to.assign(text, static_cast<std::size_t>(end - text));
}

VTermModifier modifiers(std::uint8_t mods) {
  int out = VTERM_MOD_NONE;
  if (mods & korvo_client::kModShift) out |= VTERM_MOD_SHIFT;
  if (mods & korvo_client::kModControl) out |= VTERM_MOD_CTRL;
  if (mods & korvo_client::kModAlt) out |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(out);
}

// The libvterm key of a key whose bytes follow the terminal's modes; VTERM_KEY_NONE for others.
VTermKey named_key(const KeyCode& code) {
  switch (code.kind) {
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
    case KeyCode::Kind::Delete:
      return VTERM_KEY_DEL;
    case KeyCode::Kind::Insert:
      return VTERM_KEY_INS;
    case KeyCode::Kind::Function:
      // Function keys outside 1 to 24 map to no key, and `key` then sends nothing for them through
      // libvterm.
      return code.value >= 1 && code.value <= 24
                 ? static_cast<VTermKey>(VTERM_KEY_FUNCTION(code.value))
                 : VTERM_KEY_NONE;
    default:
      return VTERM_KEY_NONE;
  }
}

TermRect rect_of(VTermRect r) { return TermRect{r.start_row, r.end_row, r.start_col, r.end_col}; }

}  // namespace

// The functions libvterm calls while it handles input, a reset or a new size. `user` is the
// Terminal given at registration, and a return of 1 tells libvterm that the event is dealt with.
struct Terminal::Callbacks {
  static Terminal& of(void* user) { return *static_cast<Terminal*>(user); }

  // Query answers, encoded keys and mouse reports all arrive here, so they queue in the order in
  // which they were produced.
  static void output(const char* bytes, std::size_t len, void* user) {
    of(user).output_.append(bytes, len);
  }
  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    Terminal& t = of(user);
    t.screen_.put(TermPos{pos.row, pos.col}, info->chars, info->width, t.pen_);
    return 1;
  }
  static int movecursor(VTermPos pos, VTermPos /*old*/, int /*visible*/, void* user) {
    of(user).screen_.cursor_moved(TermPos{pos.row, pos.col});
    return 1;
  }
  // Returning 1 matters here: on 0 libvterm would go on to break the scroll into moves and
  // erasures. A positive `downward` means the content moves up.
  static int scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    Terminal& t = of(user);
    t.screen_.scroll(rect_of(rect), downward, rightward, t.pen_);
    return 1;
  }
  static int erase(VTermRect rect, int /*selective*/, void* user) {
    Terminal& t = of(user);
    t.screen_.erase(rect_of(rect), t.pen_);
    return 1;
  }
  static int initpen(void* user) {
    of(user).pen_ = Pen{};
    return 1;
  }
  static int setpenattr(VTermAttr attr, VTermValue* value, void* user) {
    Pen& pen = of(user).pen_;
    // Changes one bit and leaves the rest: with mods 5, turning bold (1) off gives 4.
    auto set = [&](std::uint16_t bit, bool on) {
      pen.mods = static_cast<std::uint16_t>(on ? pen.mods | bit : pen.mods & ~bit);
    };
    switch (attr) {
      case VTERM_ATTR_BOLD:
        set(kBold, value->boolean);
        break;
      // The value is an underline style, not a flag; single, double and curly all become the one
      // bit.
      case VTERM_ATTR_UNDERLINE:
        set(kUnderline, value->number != 0);
        break;
      case VTERM_ATTR_ITALIC:
        set(kItalic, value->boolean);
        break;
      case VTERM_ATTR_BLINK:
        set(kBlink, value->boolean);
        break;
      case VTERM_ATTR_REVERSE:
        set(frame::kModReverse, value->boolean);
        break;
      case VTERM_ATTR_STRIKE:
        set(kStrike, value->boolean);
        break;
      case VTERM_ATTR_FOREGROUND:
        pen.fg = coded(value->color, true);
        break;
      case VTERM_ATTR_BACKGROUND:
        pen.bg = coded(value->color, false);
        break;
      default:
        break;
    }
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    Terminal& t = of(user);
    switch (prop) {
      case VTERM_PROP_TITLE:
        // A null string must not reach the assignment to std::string, so it counts as an empty
        // title.
        t.title_ = value->string ? value->string : "";
        break;
      case VTERM_PROP_CURSORVISIBLE:
        t.cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        t.mouse_mode_ = value->number;
        break;
      case VTERM_PROP_ALTSCREEN:
        t.screen_.set_alternate(value->boolean != 0);
        break;
      default:
        break;
    }
    return 1;
  }
  // libvterm asks the screen how far the cursor moves with its content; the screen reflows.
  static int resize(int rows, int columns, VTermPos* delta, void* user) {
    Terminal& t = of(user);
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(t.vt_), &pos);
    TermPos cursor{pos.row, pos.col};
    // A cursor waiting to wrap stands for the spot after the last glyph. libvterm itself moves
    // such a cursor one column on when its row grows, and keeps it waiting when it does not.
    const bool waiting = t.screen_.wrap_pending(cursor);
    // Both this and the waiting test need the old width, so they must come before the screen is
    // resized.
    const bool wider = columns > t.screen_.columns();
    if (waiting && wider) ++cursor.col;
    const TermPos at = t.screen_.resize(rows, columns, cursor);
    delta->row = at.row - pos.row;
    // Measured from the advanced cursor, because libvterm adds its own step. A cursor waiting at
    // column 79 of 80 is passed on as 80 when the row grows; if the screen answers 80, the delta
    // is 0 and libvterm's step alone brings it to 80.
    delta->col = at.col - cursor.col;
    return 1;
  }
};

// The screen is built from the clamped members, not the arguments, which works because `rows_` and
// `columns_` are declared before `screen_`.
Terminal::Terminal(std::uint16_t rows, std::uint16_t columns)
    : rows_(std::max<std::uint16_t>(rows, 1)),
      columns_(std::max<std::uint16_t>(columns, 1)),
      screen_(rows_, columns_) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Callbacks::output, this);
  // Static because libvterm keeps the pointer rather than a copy. Events with a null entry are
  // skipped.
  static const VTermStateCallbacks kStateCallbacks = {
      .putglyph = &Callbacks::putglyph,
      .movecursor = &Callbacks::movecursor,
      .scrollrect = &Callbacks::scrollrect,
      .moverect = nullptr,
      .erase = &Callbacks::erase,
      .initpen = &Callbacks::initpen,
      .setpenattr = &Callbacks::setpenattr,
      .settermprop = &Callbacks::settermprop,
      .bell = nullptr,
      .resize = &Callbacks::resize,
      .setlineinfo = nullptr,
  };
  VTermState* state = vterm_obtain_state(vt_);
  vterm_state_set_callbacks(state, &kStateCallbacks, this);
  // Has to follow the registration: a hard reset reports the starting pen, the properties and the
  // cleared screen through the callbacks.
  vterm_state_reset(state, 1);
}

Terminal::~Terminal() { vterm_free(vt_); }

// The callbacks run before this returns, so screen, title and queued answers are then up to date.
// An escape sequence cut off at the end of `bytes` is held by the parser and continues with the
// next call.
void Terminal::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void Terminal::resize(std::uint16_t rows, std::uint16_t columns) {
  rows = std::max<std::uint16_t>(rows, 1);
  columns = std::max<std::uint16_t>(columns, 1);
  if (rows == rows_ && columns == columns_) return;
  // Runs `Callbacks::resize` before it returns, so the screen has its new size by the time the
  // members below follow.
  vterm_set_size(vt_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

frame::FrameData Terminal::snapshot() const {
  frame::FrameData out;
  out.width = columns_;
  out.height = rows_;
  out.cells.resize(std::size_t{rows_} * columns_);
  for (int r = 0; r < rows_; ++r) {
    const TermRow& row = screen_.view_row(r);
    // A row's length may differ from the current width. Extra cells are cut and missing ones keep
    // the blank default.
    const std::size_t n = std::min<std::size_t>(row.cells.size(), columns_);
    frame::CellData* to = &out.cells[static_cast<std::size_t>(r) * columns_];
    for (std::size_t c = 0; c < n; ++c) {
      const TermCell& cell = row.cells[c];
      set_symbol(to[c].symbol, cell);
      to[c].fg = cell.fg;
      to[c].bg = cell.bg;
      to[c].mods = cell.mods;
    }
  }
  if (const std::size_t back = screen_.view_offset(); back > 0) {
    // Where the view is, as a pager shows it: lines back, of the lines kept.
    const std::string place = fmt::format("[{}/{}]", back, screen_.history().size());
    // Right-aligned: "[12/3000]" has 9 characters, so in 80 columns it fills 71 to 79. In a pane
    // narrower than the text it starts at 0 and loses its end; the comparison also keeps the
    // unsigned subtraction from wrapping.
    const std::size_t start = place.size() < columns_ ? columns_ - place.size() : 0;
    for (std::size_t i = 0; i < place.size() && start + i < columns_; ++i) {
      frame::CellData& cell = out.cells[start + i];
      cell.symbol = std::string_view(&place[i], 1);
      cell.fg = 0;
      cell.bg = 0;
      cell.mods = frame::kModReverse;
    }
    out.cursor_visible = false;
    return out;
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

// Reads the live screen, not the scrolled view, so the text does not depend on where the user has
// scrolled.
std::string Terminal::row_text(std::uint16_t row) const {
  std::string out;
  if (row >= rows_) return out;
  for (const TermCell& cell : screen_.row(row).cells) {
    if (cell.chars[0] == kWideTail) continue;
    // A cell never written becomes a space, so that text after a gap keeps its distance.
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    char text[kMaxCellChars * 4];
    char* end = text;
    for (std::size_t i = 0; i < kMaxCellChars && cell.chars[i] != 0; ++i) {
      end = put_utf8(end, cell.chars[i]);
    }
    out.append(text, static_cast<std::size_t>(end - text));
  }
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string Terminal::last_lines(std::size_t lines) const {
  std::vector<std::string> rows;
  for (std::uint16_t r = 0; r < rows_; ++r) rows.push_back(row_text(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // With text down to row 5 there are 6 rows left, so asking for 3 starts at index 3. Blank rows
  // between texts count as lines; asking for more than there are starts at 0.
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
  // Shift must be the only modifier; Control+Shift+Page Up goes on to the program.
  const bool paging =
      input.modifiers == korvo_client::kModShift &&
      (input.code.kind == KeyCode::Kind::PageUp || input.code.kind == KeyCode::Kind::PageDown);
  if (paging && !screen_.alternate()) {
    // Signed, since `rows_` is unsigned and the step for Page Down is negative.
    const long page = rows_;
    screen_.scroll_view(input.code.kind == KeyCode::Kind::PageUp ? page : -page);
    return;
  }
  // Both ways of encoding below end in `output_`, so its growth shows whether the key produced any
  // bytes. A key that produced none leaves the view scrolled back.
  const std::size_t before = output_.size();
  if (auto bytes = legacy_key_bytes(input)) {
    output_ += *bytes;
  } else if (const VTermKey key = named_key(input.code); key != VTERM_KEY_NONE) {
    // Enter's modifiers have no bytes of their own: it stays Enter.
    const VTermModifier mods =
        input.code.kind == KeyCode::Kind::Enter ? VTERM_MOD_NONE : modifiers(input.modifiers);
    vterm_keyboard_key(vt_, key, mods);
  }
  // Typing brings the view back to where the typing shows.
  if (output_.size() != before) screen_.scroll_view(-static_cast<long>(screen_.view_offset()));
}

void Terminal::paste(std::string_view text) {
  // Stepping forward by the whole offset lands exactly on the live screen.
  screen_.scroll_view(-static_cast<long>(screen_.view_offset()));
  // Writes the opening marker through the output callback, and only if the program asked for
  // bracketed paste. The text is appended straight to the same queue, so this order is what puts
  // it between the markers.
  vterm_keyboard_start_paste(vt_);
  output_ += text;
  vterm_keyboard_end_paste(vt_);
}

bool Terminal::mouse(const korvo_client::MouseInput& input) {
  using Kind = korvo_client::MouseKind::Kind;
  const bool wheel =
      input.kind.kind == Kind::WheelPositive || input.kind.kind == Kind::WheelNegative;
  const bool up = input.kind.kind == Kind::WheelPositive;
  if (mouse_mode_ == 0) {
    if (!wheel) return false;
    // The result of `scroll_view` is passed on, so the caller learns whether the step had any
    // effect.
    if (!screen_.alternate()) return screen_.scroll_view(up ? 1 : -1);
    vterm_keyboard_key(vt_, up ? VTERM_KEY_UP : VTERM_KEY_DOWN, VTERM_MOD_NONE);
    return true;
  }
  const VTermModifier mods = modifiers(input.modifiers);
  // Must precede the button call, which carries no position: libvterm reports a button at the last
  // place the pointer moved to.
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
    // Wheel steps are buttons 4 and 5 to libvterm and are sent as presses only, with no release to
    // follow.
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

// Leaves the queue empty, so each byte is handed out once and the caller must write all it gets.
std::string Terminal::take_output() { return std::exchange(output_, std::string()); }

}  // namespace korvo_testing::fake_dasko::live
