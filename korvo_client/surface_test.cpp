/*
 * Feeds hand-built messages to `Surface` and checks its fields, return codes and exact warning
 * text, then runs `openable_url` and `path_at` over tables of inputs. Small builders make frames
 * and diffs, deliberately unchecked so that ill-fitting ones can be built too. `FakeWindow` plays
 * the window's half of the stale and resync handshake, because a surface only raises the flag and
 * leaves the asking to its owner. `CapturedWarnings` replaces spdlog's process-wide default logger
 * while it lives, so it must be created before the messages whose warnings a test compares.
 */
#include "korvo_client/surface.h"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvo_client::surface {
namespace {

namespace sm = server_message;
using korvo_protocol::frame::CellData;
using korvo_protocol::frame::DiffRun;
using korvo_protocol::frame::FrameData;
using korvo_protocol::frame::FrameDiff;

// A frame whose rows read as the given ASCII texts (padded with blank cells to `width`).
FrameData frame_of(std::uint16_t width, const std::vector<std::string>& rows) {
  FrameData frame;
  frame.width = width;
  frame.height = static_cast<std::uint16_t>(rows.size());
  for (const std::string& row : rows) {
    // `width` decides the row length: a longer text is cut and a shorter one is filled with empty
    // symbols, not spaces. With width 3, "ab" becomes "a", "b", "". One byte goes into each cell,
    // so a multi-byte character would be split; use `row_of_symbols` for those.
    for (std::size_t c = 0; c < width; ++c) {
      frame.cells.push_back(CellData{c < row.size() ? std::string(1, row[c]) : std::string()});
    }
  }
  return frame;
}

// A frame whose single row holds one cell per given symbol.
FrameData row_of_symbols(const std::vector<std::string>& symbols) {
  FrameData frame;
  // The width is the number of symbols, not of bytes, so a column in a test is an index into the
  // list even when a symbol takes several bytes.
  frame.width = static_cast<std::uint16_t>(symbols.size());
  frame.height = 1;
  for (const std::string& s : symbols) frame.cells.push_back(CellData{s});
  return frame;
}

// Builds a diff with a single run. `start` counts cells row after row, so at width 3 a start of 5
// means row 1, column 2. `width` and `height` are the size the diff claims to be for; nothing here
// checks them or the run's end, which lets tests build diffs that must be refused.
FrameDiff diff_setting(std::uint16_t width, std::uint16_t height, std::uint32_t start,
                       std::vector<std::string> symbols) {
  FrameDiff diff;
  diff.width = width;
  diff.height = height;
  diff.runs.push_back(DiffRun{start, 0, 0, 0, {symbols.begin(), symbols.end()}});
  return diff;
}

// Only `x` is set; it is enough to tell one announced rectangle from another when they are
// compared.
ShellDockRect dock_at(std::uint16_t x) {
  ShellDockRect rect;
  rect.x = x;
  return rect;
}

// What the window does after each message: one full-frame request per stale episode.
struct FakeWindow {
  Surface surface;
  int resyncs_sent = 0;

  // The flags are read after the message is applied, since a full frame clears both of them.
  // Setting `resync_requested` here is what keeps the next failed diff from counting a second
  // request.
  std::uint8_t receive(ServerMessage message) {
    const std::uint8_t code = surface.apply_owned(std::move(message));
    if (surface.stale && !surface.resync_requested) {
      surface.resync_requested = true;
      ++resyncs_sent;
    }
    return code;
  }
};

TEST(Surface, StartsEmpty) {
  const Surface s;
  EXPECT_FALSE(s.frame);
  EXPECT_FALSE(s.stale);
  EXPECT_FALSE(s.resync_requested);
  EXPECT_FALSE(s.sidebars);
  EXPECT_TRUE(s.workspaces.empty());
  EXPECT_FALSE(s.workspaces_received);
  EXPECT_FALSE(s.pending_dock);
  EXPECT_FALSE(s.dock);
  EXPECT_FALSE(s.notice);
  EXPECT_FALSE(s.clipboard);
  EXPECT_FALSE(s.clipboard_receipt);
  EXPECT_FALSE(s.open_url);
  EXPECT_TRUE(s.sounds.empty());
}

// The diff would fit a 2 by 1 screen; it is refused only because there is no screen to change.
TEST(Surface, DiffBeforeAnyFrameMarksStale) {
  Surface s;
  EXPECT_EQ(s.apply(sm::FrameDiff{diff_setting(2, 1, 0, {"x"})}), kNoRedraw);
  EXPECT_TRUE(s.stale);
  EXPECT_FALSE(s.frame);
}

TEST(Surface, DiffUpdatesTheFrame) {
  Surface s;
  EXPECT_EQ(s.apply(sm::FrameData{frame_of(3, {"abc"})}), kNewFrame);
  EXPECT_EQ(s.apply(sm::FrameDiff{diff_setting(3, 1, 1, {"X"})}), kChanged);
  EXPECT_EQ(*s.frame, frame_of(3, {"aXc"}));
  EXPECT_FALSE(s.stale);
}

TEST(Surface, RowRevisionsChangeExactlyWithTheRowsCells) {
  Surface s, other;
  s.apply(sm::FrameData{frame_of(3, {"abc", "def", "ghi", "jkl"})});
  other.apply(sm::FrameData{frame_of(3, {"abc", "def", "ghi", "jkl"})});
  ASSERT_EQ(s.row_revisions.size(), 4u);
  const std::vector<std::uint64_t> first = s.row_revisions;
  // Both surfaces show the same text, yet no number may match: a renderer takes equal numbers to
  // mean equal cells, whichever surface they came from.
  for (std::uint64_t r : other.row_revisions) {
    EXPECT_NE(r, first[0]) << "another surface's numbers are its own";
  }

  // A run from the end of row 1 into row 2 renews those two rows.
  s.apply(sm::FrameDiff{diff_setting(3, 4, 5, {"X", "Y"})});
  // The screen is three cells wide, so the run's cell 5 is row 1, column 2 and cell 6 is row 2,
  // column 0.
  EXPECT_EQ(s.row_revisions[0], first[0]);
  EXPECT_NE(s.row_revisions[1], first[1]);
  EXPECT_NE(s.row_revisions[2], first[2]);
  EXPECT_EQ(s.row_revisions[3], first[3]);

  // A refused diff changes no cell, and so no number.
  const std::vector<std::uint64_t> before = s.row_revisions;
  // The screen has 12 cells, 0 to 11. "X" at 11 would fit but "Y" at 12 would not, and the whole
  // diff is refused rather than applied in part.
  s.apply(sm::FrameDiff{diff_setting(3, 4, 11, {"X", "Y"})});
  EXPECT_TRUE(s.stale);
  EXPECT_EQ(s.row_revisions, before);

  // The list shrinks with the screen. Row 0 reads "abc" as before and still gets a new number, so
  // a new number does not prove that the text differs, while an equal one does prove that it is
  // the same.
  s.apply(sm::FrameData{frame_of(3, {"abc", "def"})});
  ASSERT_EQ(s.row_revisions.size(), 2u);
  EXPECT_NE(s.row_revisions[0], before[0]);
}

TEST(Surface, StaleScreenIsResynchronisedOnceAndHealedByTheNextFullFrame) {
  // The first diff claims two rows for a one-row screen. The second has the right size, but its
  // run covers cells 2 and 3 where the last cell is 2.
  const struct {
    const char* name;
    FrameDiff bad;
  } kCases[] = {
      {"size mismatch", diff_setting(3, 2, 0, {"X"})},
      {"run past the last cell", diff_setting(3, 1, 2, {"X", "Y"})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeWindow w;
    w.receive(sm::FrameData{frame_of(3, {"abc"})});

    EXPECT_EQ(w.receive(sm::FrameDiff{c.bad}), kNoRedraw);
    EXPECT_TRUE(w.surface.stale);
    EXPECT_EQ(*w.surface.frame, frame_of(3, {"abc"}));  // no cell changed
    EXPECT_EQ(w.resyncs_sent, 1);

    EXPECT_EQ(w.receive(sm::FrameDiff{c.bad}), kNoRedraw);
    EXPECT_EQ(w.resyncs_sent, 1);  // already asked

    // The sequenced kind of full frame heals the screen as a plain one does. Both flags have to
    // go: if `resync_requested` stayed set, the next failure would never be asked about.
    EXPECT_EQ(w.receive(sm::SequencedFrame{7, frame_of(3, {"xyz"})}), kNewFrame);
    EXPECT_FALSE(w.surface.stale);
    EXPECT_FALSE(w.surface.resync_requested);
    EXPECT_EQ(*w.surface.frame, frame_of(3, {"xyz"}));

    // A later failure is a new episode and asks again.
    w.receive(sm::FrameDiff{c.bad});
    EXPECT_EQ(w.resyncs_sent, 2);
  }
}

TEST(Surface, DockRectWaitsForTheNextScreen) {
  Surface s;
  s.apply(sm::FrameData{frame_of(2, {"ab"})});

  // Announcing a rectangle only fills `pending_dock`. It takes effect together with the next
  // screen that is applied, so that `dock` describes the frame on show.
  EXPECT_EQ(s.apply(sm::DockRect{dock_at(5)}), kChanged);
  EXPECT_EQ(s.pending_dock, dock_at(5));
  EXPECT_FALSE(s.dock);

  // Cell 5 is outside the two-cell screen. A refused diff brings no new screen, so the rectangle
  // keeps waiting.
  s.apply(sm::FrameDiff{diff_setting(2, 1, 5, {"x"})});  // fails
  EXPECT_FALSE(s.dock);

  // This diff fits and is applied although the one before it failed, and the waiting rectangle
  // takes effect with it.
  s.apply(sm::FrameDiff{diff_setting(2, 1, 0, {"x"})});
  EXPECT_EQ(s.dock, dock_at(5));

  s.apply(sm::DockRect{dock_at(9)});
  s.apply(sm::FrameData{frame_of(2, {"ab"})});
  EXPECT_EQ(s.dock, dock_at(9));

  s.apply(sm::DockRect{std::nullopt});  // an absent rectangle also waits, then clears
  EXPECT_EQ(s.dock, dock_at(9));
  s.apply(sm::FrameData{frame_of(2, {"ab"})});
  EXPECT_FALSE(s.dock);
}

TEST(Surface, ClipboardKeepsTheLatestTextAndReceipt) {
  Surface s;
  EXPECT_EQ(s.apply(sm::Clipboard{"one"}), kNoRedraw);
  s.apply(sm::Clipboard{"two"});
  EXPECT_EQ(s.clipboard, "two");
  EXPECT_FALSE(s.clipboard_receipt);

  s.apply(sm::ClipboardTracked{"three", 41});
  EXPECT_EQ(s.clipboard, "three");
  EXPECT_EQ(s.clipboard_receipt, 41u);

  // A window that now writes "four" would still find receipt 41 to acknowledge; only the text is
  // replaced.
  s.apply(sm::Clipboard{"four"});  // untracked: the earlier receipt stays
  EXPECT_EQ(s.clipboard, "four");
  EXPECT_EQ(s.clipboard_receipt, 41u);
}

TEST(Surface, SideInformationIsKept) {
  Surface s;
  ShellSidebars sidebars;
  sidebars.revision = 3;
  EXPECT_EQ(s.apply(sm::ShellSidebars{sidebars}), kChanged);
  EXPECT_EQ(s.sidebars, sidebars);

  ShellWorkspace workspace;
  workspace.name = "main";
  EXPECT_EQ(s.apply(sm::Workspaces{{workspace}}), kChanged);
  EXPECT_EQ(s.workspaces, std::vector<ShellWorkspace>{workspace});
  EXPECT_TRUE(s.workspaces_received);

  // Notices and sounds are for the window to act on and do not alter the pane, hence kNoRedraw,
  // unlike the sidebars and workspaces above. A later notice replaces the earlier one, while
  // sounds queue up.
  EXPECT_EQ(s.apply(sm::Notice{"first"}), kNoRedraw);
  s.apply(sm::Notice{"second"});
  EXPECT_EQ(s.notice, "second");

  EXPECT_EQ(s.apply(sm::SoundSignal{{1, 2}}), kNoRedraw);
  s.apply(sm::SoundSignal{{0, 0}});
  EXPECT_EQ(s.sounds, (std::vector<SoundSignal>{{1, 2}, {0, 0}}));
}

TEST(Surface, ConnectionMessagesChangeNothing) {
  const ServerMessage kMessages[] = {
      sm::Welcome{20, std::nullopt},
      sm::SwitchSession{"x"},
      sm::Unnamed9{},
      sm::ServerShutdown{"bye"},
      sm::Ready{true},
      sm::Unnamed14{},
      sm::MachineForm{},
      sm::KeepaliveReply{1},
      sm::EndpointIdentity{1, "s"},
      sm::RefreshHint{2},
  };
  // Each message gets a fresh surface, so one kind cannot hide the effect of another. The trace
  // prints the variant index, which tells which kind failed.
  for (const ServerMessage& m : kMessages) {
    SCOPED_TRACE(m.index());
    Surface s;
    EXPECT_EQ(s.apply(m), kNoRedraw);
    EXPECT_FALSE(s.frame);
    EXPECT_FALSE(s.stale);
    EXPECT_FALSE(s.notice);
  }
}

TEST(Surface, ApplyOwnedMovesTheCellsOfAFullFrame) {
  for (const bool sequenced : {false, true}) {
    SCOPED_TRACE(sequenced);
    FrameData frame = frame_of(4, {"abcd", "efgh"});
    // Moving a vector hands over its buffer, so finding the same address in the surface afterwards
    // proves that the cells were not copied. It must be read before `frame` is moved from.
    const CellData* cells = frame.cells.data();
    ServerMessage message = sequenced ? ServerMessage(sm::SequencedFrame{1, std::move(frame)})
                                      : ServerMessage(sm::FrameData{std::move(frame)});
    Surface s;
    // Set by hand to show that the moving path does the same bookkeeping as the copying one: it
    // clears both flags and puts the waiting rectangle into effect.
    s.stale = s.resync_requested = true;
    s.pending_dock = dock_at(2);
    EXPECT_EQ(s.apply_owned(std::move(message)), kNewFrame);
    EXPECT_EQ(s.frame->cells.data(), cells);
    EXPECT_EQ(*s.frame, frame_of(4, {"abcd", "efgh"}));
    EXPECT_FALSE(s.stale);
    EXPECT_FALSE(s.resync_requested);
    EXPECT_EQ(s.dock, dock_at(2));
  }
}

TEST(Surface, ApplyOwnedHandlesOtherMessagesLikeApply) {
  Surface s;
  s.apply_owned(sm::FrameData{frame_of(2, {"ab"})});
  EXPECT_EQ(s.apply_owned(sm::FrameDiff{diff_setting(2, 1, 1, {"z"})}), kChanged);
  EXPECT_EQ(*s.frame, frame_of(2, {"az"}));
  EXPECT_EQ(s.apply_owned(sm::Notice{"n"}), kNoRedraw);
  EXPECT_EQ(s.notice, "n");
}

// Collects what is logged through spdlog's default logger during its lifetime and puts the
// previous logger back at the end. The swap affects the whole process, so instances must be
// destroyed in the reverse order of their creation.
class CapturedWarnings {
 public:
  CapturedWarnings() : previous_(spdlog::default_logger()) {
    auto logger = std::make_shared<spdlog::logger>(
        "test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_));
    // Level and message only: a time stamp would make exact comparison of the text impossible.
    logger->set_pattern("%l %v");
    spdlog::set_default_logger(logger);
  }
  // Runs before `out_` is destroyed, so the default logger no longer points at the stream when it
  // goes away.
  ~CapturedWarnings() { spdlog::set_default_logger(previous_); }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

TEST(Surface, OpenUrlKeepsTheUntrimmedTextOrRefusesWithAWarning) {
  CapturedWarnings log;
  Surface s;
  EXPECT_EQ(s.apply(sm::OpenUrl{"  https://example.com/a "}), kNoRedraw);
  EXPECT_EQ(s.open_url, "  https://example.com/a ");
  EXPECT_EQ(log.text(), "");

  // A refused URL does not clear the accepted one still waiting; the window can open that one as
  // before.
  EXPECT_EQ(s.apply(sm::OpenUrl{"file:///etc/passwd"}), kNoRedraw);
  EXPECT_EQ(s.open_url, "  https://example.com/a ");  // unchanged
  EXPECT_EQ(log.text(),
            "warning korvo_client::surface: refused to open a URL that is not http, https or "
            "mailto url=file:///etc/passwd\n");
}

// The number of cells is given apart from the size, so a frame can contradict itself.
FrameData sized(std::uint16_t width, std::uint16_t height, std::size_t cells) {
  FrameData frame;
  frame.width = width;
  frame.height = height;
  frame.cells.resize(cells);
  return frame;
}

TEST(Surface, RefusesAScreenThatIsTooLargeOrWhoseCellsDoNotMatchItsSize) {
  // The first case breaks both rules, and its log line shows that the side limit is reported ahead
  // of the cell count. The second has exactly 4097 × 1 cells, so only the limit can refuse it. The
  // last two miss the 6 cells of a 3 by 2 screen by one either way.
  const struct {
    const char* name;
    FrameData frame;
    std::string log;
  } kCases[] = {
      {"oversized, no cells", sized(65535, 65535, 0),
       "refused a screen larger than 4096 cells a side width=65535 height=65535 cells=0"},
      {"one column too many", sized(4097, 1, 4097),
       "refused a screen larger than 4096 cells a side width=4097 height=1 cells=4097"},
      {"a cell short", sized(3, 2, 5),
       "refused a screen whose cells do not match its size width=3 height=2 cells=5"},
      {"a cell over", sized(3, 2, 7),
       "refused a screen whose cells do not match its size width=3 height=2 cells=7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CapturedWarnings log;
    FakeWindow w;
    w.receive(sm::FrameData{frame_of(3, {"abc"})});
    const auto revisions = w.surface.row_revisions;

    // Both kinds of full frame go through the same checks and share the same record of logged
    // faults, which is why the second refusal adds neither a log line nor a request.
    EXPECT_EQ(w.receive(sm::FrameData{c.frame}), kNoRedraw);
    EXPECT_EQ(w.receive(sm::SequencedFrame{3, c.frame}), kNoRedraw);
    EXPECT_EQ(*w.surface.frame, frame_of(3, {"abc"}));  // the last good screen stays
    EXPECT_EQ(w.surface.row_revisions, revisions);
    EXPECT_EQ(w.resyncs_sent, 1);  // the resize asks for another screen, once
    EXPECT_EQ(log.text(), "warning korvo_client::surface: " + c.log + "\n");  // once
  }
  // The largest screen and an empty one are screens.
  for (const FrameData& ok : {sized(4096, 2, 8192), sized(0, 0, 0), sized(5, 0, 0)}) {
    // A side of 4096 is still within the limit. A size of 5 by 0 needs no cells, so an empty list
    // matches it.
    Surface s;
    EXPECT_EQ(s.apply(sm::FrameData{ok}), kNewFrame);
  }
}

TEST(Surface, ClipsACursorHyperlinksAndSymbolsOutsideTheScreen) {
  const std::string long_symbol(100, 'a');
  std::string accents;  // 32 two-byte characters: 64 bytes
  for (int i = 0; i < 32; ++i) accents += "é";
  FrameData sent = frame_of(3, {"abc", "def"});
  // Columns run from 0 to 2, so column 3 is just outside. The links are cell ranges whose end is
  // exclusive, on a screen of 6 cells: 0 to 10 is cut to 0 to 6, 6 to 9 starts past the last cell
  // and is dropped, 2 to 1 is reversed and is dropped, and 1 to 2 stays as it is.
  sent.cursor = {{3, 0}};
  sent.hyperlinks = {{0, 10, "https://a"}, {6, 9, "https://b"}, {2, 1, "https://c"},
                     {1, 2, "https://d"}};
  sent.cells[0].symbol = long_symbol;
  sent.cells[1].symbol = accents + "é";  // 66 bytes: the last character does not fit
  sent.cells[2].symbol = accents;

  CapturedWarnings log;
  Surface s;
  // Clipping does not refuse the frame: it still replaces the screen, only without the parts that
  // do not fit.
  EXPECT_EQ(s.apply(sm::FrameData{sent}), kNewFrame);
  EXPECT_EQ(s.frame->cursor, std::nullopt);
  EXPECT_EQ(s.frame->hyperlinks,
            (std::vector<korvo_protocol::frame::FrameHyperlink>{{0, 6, "https://a"},
                                                                {1, 2, "https://d"}}));
  EXPECT_EQ(s.frame->cells[0].symbol, std::string(64, 'a'));
  EXPECT_EQ(s.frame->cells[1].symbol, accents);
  EXPECT_EQ(s.frame->cells[2].symbol, accents);
  EXPECT_EQ(log.text(),
            "warning korvo_client::surface: dropped a cursor outside the screen\n"
            "warning korvo_client::surface: cut hyperlinks to the screen's cells\n"
            "warning korvo_client::surface: cut symbols longer than 64 bytes\n");

  // A diff's cursor and symbols alike; the connection logged them already.
  const std::string logged = log.text();
  // Cell 4 is row 1, column 1. The cursor's row 2 lies below the last row, 1, so it is dropped
  // while the rest of the diff is applied.
  FrameDiff diff = diff_setting(3, 2, 4, {long_symbol});
  diff.cursor = {{0, 2}};
  EXPECT_EQ(s.apply(sm::FrameDiff{diff}), kChanged);
  EXPECT_EQ(s.frame->cells[4].symbol, std::string(64, 'a'));
  EXPECT_EQ(s.frame->cursor, std::nullopt);
  // Column 2, row 1 is the last cell and therefore valid. The diff still carries the long symbol,
  // which is cut again without another log line.
  diff.cursor = {{2, 1}};
  s.apply(sm::FrameDiff{diff});
  EXPECT_EQ(s.frame->cursor, (korvo_protocol::frame::Cursor{2, 1}));
  EXPECT_EQ(log.text(), logged);
}

// A daemon's notice of a frame's size, laid out in a toast, took the window past a gigabyte.
TEST(Surface, ALongNoticeIsCutAfterAWholeCharacterAndLoggedOnce) {
  std::string wide;  // three bytes a character: 4096 is not a whole number of them
  for (int i = 0; i < 100'000; ++i) wide += "中";
  CapturedWarnings log;
  Surface s;
  s.apply(sm::Notice{wide});
  // 4096 / 3 leaves 1365 whole characters, which is 4095 bytes; cutting at 4096 would leave a
  // broken character at the end.
  EXPECT_EQ(s.notice, wide.substr(0, 4095));
  s.apply(sm::Notice{wide});
  // A notice of exactly the limit is kept whole, so the limit is inclusive.
  s.apply(sm::Notice{std::string(screen_checks::kMaxNoticeBytes, 'n')});
  EXPECT_EQ(s.notice, std::string(screen_checks::kMaxNoticeBytes, 'n'));
  EXPECT_EQ(log.text(), "warning korvo_client::surface: cut a notice longer than 4096 bytes\n");
}

TEST(Surface, ARefusedDiffIsLoggedOncePerConnection) {
  CapturedWarnings log;
  FakeWindow w;
  w.receive(sm::FrameDiff{diff_setting(3, 1, 0, {"X"})});
  w.receive(sm::FrameData{frame_of(3, {"abc"})});
  // The full frame cleared `stale` but not the record of logged faults. This failure therefore
  // asks for a second resync and logs nothing, and the next one does neither, because a request is
  // already out.
  w.receive(sm::FrameDiff{diff_setting(3, 1, 7, {"X"})});
  w.receive(sm::FrameDiff{diff_setting(4, 1, 0, {"X"})});
  EXPECT_EQ(log.text(),
            "warning korvo_client::surface: refused a screen diff that does not fit the screen "
            "screen=none\n");

  // A new connection starts clean: nothing pending, nothing reported, the screen kept.
  w.surface.begin_connection();
  // Were `resync_requested` kept, the first failed diff of the new connection would look as if it
  // had been asked about already, and the screen would stay out of step.
  EXPECT_FALSE(w.surface.stale);
  EXPECT_FALSE(w.surface.resync_requested);
  EXPECT_EQ(*w.surface.frame, frame_of(3, {"abc"}));
  // Now logged, as the record was cleared. The run starts at cell 7 of a 3-cell screen, and the
  // line names those numbers where the earlier one had no screen to describe.
  w.receive(sm::FrameDiff{diff_setting(3, 1, 7, {"X"})});
  w.receive(sm::FrameDiff{diff_setting(4, 1, 0, {"X"})});
  EXPECT_EQ(w.resyncs_sent, 3);  // the new connection asks again
  EXPECT_EQ(log.text(),
            "warning korvo_client::surface: refused a screen diff that does not fit the screen "
            "screen=none\n"
            "warning korvo_client::surface: refused a screen diff that does not fit the screen "
            "start=7 symbols=1 cells=3\n");
}

TEST(OpenableUrl, AcceptsOnlyWebAndMailSchemes) {
  const struct {
    std::string_view url;
    bool ok;
  } kCases[] = {
      {"https://example.com", true},
      {"  HTTPS://example.com\t", true},
      {"\xC2\xA0http://x\xE3\x80\x80", true},  // no-break space, ideographic space
      {"HtTp://a", true},
      {"MailTo:a", true},
      {"mailto:someone@example.com", true},
      {"http:/x", false},
      {"http://", false},
      {"https:", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"FILE://host/x", false},
      {"javascript:alert(1)", false},
      {":http://x", false},
      {"example.com", false},
      {"", false},
      {" ", false},
      {"ht tp://x", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(openable_url(c.url), c.ok);
  }
}

TEST(PathAt, FindsThePathUnderTheCell) {
  // In the first row the path fills columns 4 to 14, ":12:5" columns 15 to 19 and the comma column
  // 20. Any of these columns gives the same answer, because the whole token is found first and
  // trimmed afterwards. The comma has to go before ":12:5" is at the end and can be cut. The dot
  // in ".env" starts the name and the one in "notes." is trailing punctuation, so neither counts
  // as an extension.
  const struct {
    std::string_view row;
    std::uint16_t column;
    std::optional<std::string> path;
  } kCases[] = {
      {"see src/main.rs:12:5, done", 4, "src/main.rs"},
      {"see src/main.rs:12:5, done", 10, "src/main.rs"},
      {"see src/main.rs:12:5, done", 14, "src/main.rs"},
      {"see src/main.rs:12:5, done", 16, "src/main.rs"},  // on the line number
      {"see src/main.rs:12:5, done", 20, "src/main.rs"},  // on the comma
      {"see src/main.rs:12:5, done", 3, std::nullopt},    // the blank
      {"see src/main.rs:12:5, done", 1, std::nullopt},    // "see"
      {"run --verbose/x now", 6, std::nullopt},
      {"cd ~/work", 4, std::nullopt},
      {"open README.md.", 7, "README.md"},
      {"edit Makefile", 6, std::nullopt},
      {"cat .env", 5, std::nullopt},
      {"cat notes.", 5, std::nullopt},
      {"go https://example.com/a.rs", 10, std::nullopt},
      {"ask @src/lib.rs?", 6, "src/lib.rs"},
      {"ask @@src/lib.rs", 4, "src/lib.rs"},
      {"ls src/", 4, std::nullopt},
      {"error(src/a.c:3)", 8, "src/a.c"},
      {"[lib/x.h]", 0, std::nullopt},  // the bracket itself
      {"[lib/x.h]", 1, "lib/x.h"},
      {"a|b/c|d", 2, "b/c"},
      {"`x/y`", 2, "x/y"},
      {"\"q/r\"'s/t'", 7, "s/t"},
      {"{m/n}<o/p>", 7, "o/p"},
      {"foo:12", 1, std::nullopt},  // a name with a line number but no extension
      {"a/b:x", 0, "a/b:x"},        // only digit suffixes are cut
      {"v1.2:", 1, "v1.2"},
      {"@", 0, std::nullopt},
      {"...", 1, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.row << " @" << c.column);
    // The two extra columns leave blank cells after the text, so a token at its end stops at a
    // blank and not at the edge of the frame.
    const FrameData frame =
        frame_of(static_cast<std::uint16_t>(c.row.size() + 2), {std::string(c.row)});
    EXPECT_EQ(path_at(frame, c.column, 0), c.path);
  }
}

TEST(PathAt, StopsAtUnicodeWhiteSpaceAndKeepsOtherText) {
  // "a/b" NO-BREAK SPACE "c/d" IDEOGRAPHIC SPACE "é/f.txt"
  const FrameData frame = row_of_symbols({"a", "/", "b", "\xC2\xA0", "c", "/", "d", "\xE3\x80\x80",
                                          "\xC3\xA9", "/", "f", ".", "t", "x", "t"});
  EXPECT_EQ(path_at(frame, 0, 0), "a/b");
  EXPECT_EQ(path_at(frame, 3, 0), std::nullopt);
  EXPECT_EQ(path_at(frame, 5, 0), "c/d");
  EXPECT_EQ(path_at(frame, 7, 0), std::nullopt);
  // Column 8 is the cell holding "é", a two-byte symbol, and the path takes it over byte for byte.
  EXPECT_EQ(path_at(frame, 8, 0), "\xC3\xA9/f.txt");
}

TEST(PathAt, BlankCellsSeparateTokens) {
  const FrameData frame = row_of_symbols({"a", "/", "b", "", "c", ".", "d"});
  EXPECT_EQ(path_at(frame, 0, 0), "a/b");
  // An empty cell ends a token just as white space does and belongs to none itself.
  EXPECT_EQ(path_at(frame, 3, 0), std::nullopt);
  EXPECT_EQ(path_at(frame, 6, 0), "c.d");
}

TEST(PathAt, TokensNeverSpanRows) {
  const FrameData frame = frame_of(6, {"x src/", "lib.rs"});
  // The last cell of row 0 and the first of row 1 are neighbours in `cells`; reading on past the
  // row's end would give "src/lib.rs".
  EXPECT_EQ(path_at(frame, 2, 0), std::nullopt);  // "src/" ends in a slash
  EXPECT_EQ(path_at(frame, 2, 1), "lib.rs");
}

TEST(PathAt, OutsideTheFrameIsNone) {
  FrameData frame = frame_of(4, {"a/bc", "d/ef"});
  // Column 4 has to be checked against the width: as a plain cell index it would land on "d", the
  // first cell of row 1.
  EXPECT_EQ(path_at(frame, 4, 0), std::nullopt);
  EXPECT_EQ(path_at(frame, 0, 2), std::nullopt);
  EXPECT_EQ(path_at(frame, 65535, 65535), std::nullopt);
  frame.cells.resize(7);  // the second row is short of a cell
  EXPECT_EQ(path_at(frame, 0, 0), "a/bc");
  // Three of the four cells are there, "a" token could be read from them, but a row that is not
  // complete gives no path at all, while the complete row above it still works.
  EXPECT_EQ(path_at(frame, 0, 1), std::nullopt);
  EXPECT_EQ(path_at(FrameData{}, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace korvo_client::surface
