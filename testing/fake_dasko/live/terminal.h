// testing/fake_dasko/live/terminal.h — one pane's terminal emulator: libvterm's parser and state
// read the program's output, a TerminalScreen of our own keeps the cells (so that the pane has a
// history to scroll back through and reflows when resized), the screen comes out as a frame,
// and the window's keys, pastes and pointer reports are turned into the bytes the program reads,
// in the modes the program asked for (application cursor keys, bracketed paste, mouse
// reporting). Bytes the terminal itself must send back (answers to queries such as the cursor
// position) wait in `take_output`. One thread at a time.
//   Terminal term(24, 80);
//   term.feed("\x1b[1mhello");
//   auto screen = term.snapshot();
//   term.key(KeyInput{KeyCode::character('c'), kModControl});  // queues "\x03"
//   write(pty, term.take_output());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"
#include "testing/fake_dasko/live/terminal_screen.h"

struct VTerm;

namespace korvo_testing::fake_dasko::live {

class Terminal {
 public:
  // A blank screen of `rows` x `columns` (each at least 1).
  Terminal(std::uint16_t rows, std::uint16_t columns);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(std::string_view bytes);
  // Each size at least 1. The main screen reflows: lines cut by a narrower pane come back whole.
  void resize(std::uint16_t rows, std::uint16_t columns);
  std::uint16_t rows() const { return rows_; }
  std::uint16_t columns() const { return columns_; }

  // The view as the session protocol describes a pane: cells with their colours in the frame's
  // coding (default, palette index or true colour) and attributes in the daemon's bits (bold 1,
  // dim 2, italic 4, underline 8, blink 16, reverse 64, strike 256), the cell after a wide
  // character left empty, and the cursor. Scrolled back, it shows the history with the view's
  // place ("[12/3000]", lines back and lines kept) at the top right, and no cursor.
  korvo_protocol::frame::FrameData snapshot() const;
  // The text of one row of the screen, trailing blanks dropped, a wide character's right half
  // skipped.
  std::string row_text(std::uint16_t row) const;
  // The last `lines` rows that end with the last row holding any text, each followed by a line
  // feed: what an agent last printed, however much blank screen lies below it.
  std::string last_lines(std::size_t lines) const;
  // The last title the program set (OSC 0 or 2), empty when none.
  const std::string& title() const { return title_; }

  // Input from the window, encoded for the program into `take_output`. Typing returns the view
  // to the live screen; Shift+Page Up and Page Down page through the history instead (on the
  // main screen).
  void key(const korvo_client::KeyInput& input);
  void paste(std::string_view text);
  // A pointer report at a cell of this terminal. A program that turned mouse reporting on gets
  // it; else a wheel step scrolls the history one line (on the alternate screen, where there is
  // none, it is an arrow key for the program, as terminals do for pagers). False when the report
  // changed nothing.
  bool mouse(const korvo_client::MouseInput& input);
  bool reports_mouse() const { return mouse_mode_ != 0; }
  // How many lines the view is scrolled back.
  std::size_t view_offset() const { return screen_.view_offset(); }
  const TerminalScreen& screen() const { return screen_; }

  // What the program is to read next: encoded input and the terminal's own answers.
  std::string take_output();

 private:
  struct Callbacks;

  VTerm* vt_ = nullptr;
  std::uint16_t rows_;
  std::uint16_t columns_;
  TerminalScreen screen_;
  Pen pen_;
  std::string title_;
  std::string output_;
  int mouse_mode_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace korvo_testing::fake_dasko::live
