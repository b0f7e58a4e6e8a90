// testing/fake_dasko/live/live_terminal_test.cpp — a pane's terminal: libvterm's screen read back
// as frames, the window's input encoded in the modes the program asked for, and the program in
// its pseudo terminal (size, exit, hang-up).
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "testing/fake_dasko/live/pty_child.h"
#include "testing/fake_dasko/live/terminal.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::KeyCode;
using korvo_client::KeyEventKind;
using korvo_client::KeyInput;
using Clock = std::chrono::steady_clock;

// Drives Terminal and PtyChild directly, with no daemon around them. The Terminal tests feed it
// what a program would print, then look at the snapshot's cells or at take_output, the bytes meant
// for the program's input. Taking the output also empties it, so a check sees just what came since
// the one before. The PtyChild tests start real programs and wait for their text with a time
// limit, since the output arrives in its own time.
std::string typed(Terminal& term, KeyInput input) {
  term.key(input);
  return term.take_output();
}

TEST(LiveTerminal, ScreenCarriesColoursAttributesWideCellsAndTheCursor) {
  Terminal term(3, 10);
  term.feed(
      "\x1b[31mr\x1b[0m\x1b[1;7mb\x1b[0m\x1b[38;2;1;2;3mt\x1b[0m\xe4\xb8\xad"
      "a\r\n\x1b]2;build\x07");
  const auto f = term.snapshot();
  // Three rows of ten, stored row by row, so cells 0 to 9 are the first row.
  ASSERT_EQ(f.cells.size(), 30u);
  // The top byte of a colour tells its kind: 1 for a palette entry, 2 for true colour with red,
  // green and blue below it, and 0 for the default. SGR 31 is palette entry 1.
  EXPECT_EQ(f.cells[0].fg, (1u << 24) | 1) << "palette red";
  EXPECT_EQ(f.cells[1].mods, 1u | korvo_protocol::frame::kModReverse);
  EXPECT_EQ(f.cells[2].fg, (2u << 24) | 0x010203) << "true colour";
  EXPECT_EQ(std::string_view(f.cells[3].symbol), "中");
  EXPECT_TRUE(std::string_view(f.cells[4].symbol).empty()) << "the wide cell's right half";
  EXPECT_EQ(std::string_view(f.cells[5].symbol), "a");
  EXPECT_EQ(f.cells[6].fg, 0u) << "default colour";
  // The column comes first: the line break left the cursor at column 0 of the second row.
  EXPECT_EQ(f.cursor, (korvo_protocol::frame::Cursor{0, 1}));
  EXPECT_EQ(term.title(), "build");
  // The wide cell's empty half adds nothing, and the blanks after the last character are left out.
  EXPECT_EQ(term.row_text(0), "rbt中a");
}

TEST(LiveTerminal, KeysAreEncodedInTheProgramsModes) {
  // One terminal serves the whole table, in the modes it starts with; the cursor key mode is
  // switched on only after the loop.
  Terminal term(5, 20);
  const struct {
    const char* name;
    KeyInput input;
    std::string bytes;
  } kCases[] = {
      {"Enter", {KeyCode{KeyCode::Kind::Enter, 0}, 0, KeyEventKind::Press, 0}, "\r"},
      {"Ctrl+C",
       {KeyCode::character('c'), korvo_client::kModControl, KeyEventKind::Press, 0},
       "\x03"},
      {"Alt+x", {KeyCode::character('x'), korvo_client::kModAlt, KeyEventKind::Press, 0}, "\x1bx"},
      {"é", {KeyCode::character(U'é'), 0, KeyEventKind::Press, 0}, "\xc3\xa9"},
      {"Backspace", {KeyCode{KeyCode::Kind::Backspace, 0}, 0, KeyEventKind::Press, 0}, "\x7f"},
      {"Up", {KeyCode{KeyCode::Kind::Up, 0}, 0, KeyEventKind::Press, 0}, "\x1b[A"},
      {"BackTab", {KeyCode{KeyCode::Kind::BackTab, 0}, 0, KeyEventKind::Press, 0}, "\x1b[Z"},
      {"F5", {KeyCode::function(5), 0, KeyEventKind::Press, 0}, "\x1b[15~"},
      {"a released", {KeyCode::character('a'), 0, KeyEventKind::Release, 0}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(typed(term, c.input), c.bytes);
  }
  term.feed("\x1b[?1h");  // application cursor keys, as a full-screen program asks
  EXPECT_EQ(typed(term, {KeyCode{KeyCode::Kind::Up, 0}, 0, KeyEventKind::Press, 0}), "\x1bOA");
}

// Chords as the window sends them, and what xterm sends by default for each: never a CSI u form
// that a shell types out as text ("9;5u" for Ctrl+Tab); a chord without a legacy form sends
// nothing.
TEST(LiveTerminal, ChordsGetXtermsLegacyBytes) {
  Terminal term(5, 20);
  using K = KeyCode::Kind;
  constexpr std::uint8_t kShift = korvo_client::kModShift, kCtrl = korvo_client::kModControl,
                         kAlt = korvo_client::kModAlt, kSuper = korvo_client::kModSuper;
  auto key = [](K kind, std::uint8_t mods) {
    return KeyInput{KeyCode{kind, 0}, mods, KeyEventKind::Press, 0};
  };
  auto chr = [](char32_t c, std::uint8_t mods) {
    return KeyInput{KeyCode::character(c), mods, KeyEventKind::Press, 0};
  };
  // In the CSI forms the number after the semicolon is 1 plus Shift 1, Alt 2 and Control 4:
  // Ctrl+Up sends 5, Ctrl+Shift+Page Down 6 and Alt+Left 3. Control keeps the low five bits of a
  // letter, so x, 0x78, becomes 0x18. Alt puts an escape in front of the plain key's bytes.
  const struct {
    const char* name;
    KeyInput input;
    // A std::string and not a C string, because some chords send a zero byte, which would end a C
    // string.
    std::string bytes;
  } kCases[] = {
      {"Ctrl+Tab", key(K::Tab, kCtrl), "\t"},
      {"Shift+Tab", key(K::Tab, kShift), "\x1b[Z"},
      {"Ctrl+Shift+Tab", key(K::BackTab, kCtrl | kShift), "\x1b[Z"},
      {"Alt+Tab", key(K::Tab, kAlt), "\x1b\t"},
      {"Ctrl+Page Down", key(K::PageDown, kCtrl), "\x1b[6;5~"},
      {"Ctrl+Page Up", key(K::PageUp, kCtrl), "\x1b[5;5~"},
      {"Ctrl+Shift+Page Down", key(K::PageDown, kCtrl | kShift), "\x1b[6;6~"},
      {"Shift+Page Up", key(K::PageUp, kShift), ""},
      {"Ctrl+Shift+]", chr(']', kCtrl | kShift), "\x1d"},
      {"Ctrl+}", chr('}', kCtrl | kShift), "\x1d"},
      {"Ctrl+1", chr('1', kCtrl), ""},
      {"Ctrl+Shift+1", chr('!', kCtrl | kShift), ""},
      {"Ctrl+2", chr('2', kCtrl), std::string(1, '\0')},
      {"Ctrl+Space", chr(' ', kCtrl), std::string(1, '\0')},
      {"Ctrl+[", chr('[', kCtrl), "\x1b"},
      {"Ctrl+I", chr('i', kCtrl), "\t"},
      {"Ctrl+J", chr('j', kCtrl), "\n"},
      {"Ctrl+M", chr('m', kCtrl), "\r"},
      {"Ctrl+Shift+C", chr('C', kCtrl | kShift), "\x03"},
      {"Ctrl+Alt+x", chr('x', kCtrl | kAlt), "\x1b\x18"},
      {"Ctrl+/", chr('/', kCtrl), "\x1f"},
      {"Ctrl+?", chr('?', kCtrl | kShift), "\x7f"},
      {"Super+k", chr('k', kSuper), ""},
      {"Super+Left", key(K::Left, kSuper), ""},
      {"Shift+Enter", key(K::Enter, kShift), "\r"},
      {"Ctrl+Enter", key(K::Enter, kCtrl), "\r"},
      {"Alt+Enter", key(K::Enter, kAlt), "\x1b\r"},
      {"Ctrl+Backspace", key(K::Backspace, kCtrl), "\x08"},
      {"Alt+Backspace", key(K::Backspace, kAlt), "\x1b\x7f"},
      {"Ctrl+Escape", key(K::Escape, kCtrl), "\x1b"},
      {"Alt+Escape", key(K::Escape, kAlt), "\x1b\x1b"},
      {"Ctrl+Up", key(K::Up, kCtrl), "\x1b[1;5A"},
      {"Alt+Left", key(K::Left, kAlt), "\x1b[1;3D"},
      {"Shift+Home", key(K::Home, kShift), "\x1b[1;2H"},
      {"Delete", key(K::Delete, 0), "\x1b[3~"},
      {"F1", KeyInput{KeyCode::function(1), 0, KeyEventKind::Press, 0}, "\x1bOP"},
      {"Ctrl+F5", KeyInput{KeyCode::function(5), kCtrl, KeyEventKind::Press, 0}, "\x1b[15;5~"},
      {"Null", key(K::Null, 0), std::string(1, '\0')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(typed(term, c.input), c.bytes);
  }
  // With modifiers the cursor keys keep the CSI form in application mode too, as in xterm.
  term.feed("\x1b[?1h");
  EXPECT_EQ(typed(term, key(K::Up, kCtrl)), "\x1b[1;5A");
}

TEST(LiveTerminal, PasteIsBracketedOnlyWhenAskedFor) {
  Terminal term(5, 20);
  term.paste("hi");
  EXPECT_EQ(term.take_output(), "hi");
  // Mode 2004 is how a program asks for the markers 200~ and 201~ around a paste, which let it
  // tell pasted text from typed keys.
  term.feed("\x1b[?2004h");
  term.paste("hi");
  EXPECT_EQ(term.take_output(), "\x1b[200~hi\x1b[201~");
}

TEST(LiveTerminal, PointerReportsGoOnlyToAProgramThatAskedForThem) {
  Terminal term(5, 20);
  korvo_client::MouseInput press;
  press.kind.kind = korvo_client::MouseKind::Kind::Down;
  // Input positions count from zero and reports from one, so column 2 and row 3 come out as 3;4.
  press.column = 2;
  press.row = 3;
  EXPECT_FALSE(term.mouse(press));
  EXPECT_EQ(term.take_output(), "");
  // Mode 1000 turns button reports on and 1006 picks their SGR form, where 0 is the left button
  // and a final M means a press.
  term.feed("\x1b[?1000h\x1b[?1006h");
  EXPECT_TRUE(term.mouse(press));
  EXPECT_EQ(term.take_output(), "\x1b[<0;3;4M");
}

TEST(LiveTerminal, AnswersTheCursorPositionQuery) {
  Terminal term(5, 20);
  term.feed("ab\x1b[6n");
  // The answer gives the row and then the column, both from one: after "ab" the cursor stands in
  // column 3.
  EXPECT_EQ(term.take_output(), "\x1b[1;3R");
}

// Reads what the child writes until `pred` holds for it or two seconds pass.
std::string read_until(PtyChild& child, const std::function<bool(const std::string&)>& pred) {
  std::string out;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline && !pred(out)) {
    // A false result ends the wait early, with whatever text came before it.
    if (!child.read_into(out)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return out;
}

// A fixed environment, so the programs' PATH and TERM do not depend on who runs the tests.
const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "TERM=xterm-256color"};

TEST(LivePtyChild, ProgramSeesItsSizeAndAResizeAndItsExitIsReaped) {
  auto child =
      PtyChild::spawn({"/bin/sh", "-c", "stty size; read x; stty size; exit 3"}, kEnv, "/", 7, 33);
  ASSERT_TRUE(child) << child.error();
  // stty prints the rows before the columns, the same order in which spawn takes them.
  EXPECT_NE(read_until(*child, [](const std::string& s) { return s.find("7 33") != s.npos; })
                .find("7 33"),
            std::string::npos);
  // The resize has to come before the newline, which ends the script's read and lets the second
  // stty run.
  child->resize(10, 50);
  child->write("\n");
  EXPECT_NE(read_until(*child, [](const std::string& s) { return s.find("10 50") != s.npos; })
                .find("10 50"),
            std::string::npos);
  read_until(*child, [](const std::string&) { return false; });  // until the hang-up
  std::optional<int> status;
  // Up to 200 tries with 5 ms between them, about a second, because the exit may be seen a little
  // after the output ends.
  for (int i = 0; i < 200 && !status; ++i) {
    status = child->poll_exit();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(status);
  // The status is in the raw form of waitpid, so the macros have to take the exit code out of it.
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
}

TEST(LivePtyChild, DroppingItEndsAProgramThatIgnoresTheHangUp) {
  auto child =
      PtyChild::spawn({"/bin/sh", "-c", "trap '' HUP; echo ready; sleep 30"}, kEnv, "/", 5, 20);
  ASSERT_TRUE(child) << child.error();
  // Waiting for "ready" makes sure the trap is set; dropped earlier, the shell could still die of
  // the hang-up.
  read_until(*child, [](const std::string& s) { return s.find("ready") != s.npos; });
  // Noted now, because child is moved from below.
  const pid_t pid = child->pid();
  const auto started = Clock::now();
  { const PtyChild dropped = *std::move(child); }
  // Far below the script's 30 seconds of sleep, so a drop that merely waited for the program would
  // fail.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
  // Signal 0 only asks whether the process exists. One that has ended but is not reaped still
  // counts as existing, so a failure here shows both.
  EXPECT_NE(::kill(pid, 0), 0) << "the program is gone and reaped";
}

TEST(LivePtyChild, AProgramThatCannotStartSaysSoOnItsTerminal) {
  auto child = PtyChild::spawn({"/nonexistent/agent"}, kEnv, "/", 5, 40);
  // The spawn itself succeeds even though the program does not exist; the failure arrives as text
  // on the terminal.
  ASSERT_TRUE(child) << child.error();
  const std::string out = read_until(
      *child, [](const std::string& s) { return s.find("could not be started") != s.npos; });
  EXPECT_NE(out.find("the program could not be started"), std::string::npos) << out;
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
