// testing/fake_dasko/fake_dasko_steps_test.cpp — the fake daemon's script reader on the steps a
// connection plays: every kind of step and the messages they send.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace sm = korvo_client::server_message;
using korvo_protocol::frame::Cursor;
using ::testing::HasSubstr;

// ---- steps ----

TEST(FakeDaskoScript, ReadsEveryMemberAndStep) {
  // Sets every top-level member used here to a value other than its default, so a member that is
  // read but not stored would show up. The versions need not agree with each other: 21 is taken as
  // the answer although only 19 is accepted.
  auto script = parse_script(R"({
    "versions": [19], "answer_version": 21, "reject": "busy", "ready": true,
    "session": "s", "boot_id": 18446744073709551615, "start": {"bind_delay_ms": 300},
    "steps": [
      {"frame": {"width": 4, "height": 2, "rows": ["ab", "é😀"], "cursor": [1, 1],
                 "cursor_visible": true,
                 "hyperlinks": [{"start": 0, "end": 2, "uri": "https://example.com"}],
                 "sequenced": 5}},
      {"frame": {}},
      {"diff": {"width": 4, "height": 2, "runs": [{"start": 3, "fg": 16777216, "bg": 1, "mods": 64,
                "symbols": ["H", "i"]}], "cursor": [2, 0], "cursor_visible": true}},
      {"notice": "n"}, {"clipboard": "c"}, {"open_url": "https://example.com"},
      {"raw_hex": "05000000 0401\n78"},
      {"padded_notice": {"text": "x", "frame_length": 67108864}},
      {"sleep_ms": 1},
      {"wait_client_frames": 2},
      {"wait_client_frames": 1, "timeout_ms": 10},
      {"close": true},
      {"exit": true}
    ]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->versions, (std::vector<std::uint32_t>{19}));
  EXPECT_EQ(script->answer_version, 21u);
  EXPECT_EQ(script->reject, "busy");
  EXPECT_TRUE(script->ready);
  EXPECT_EQ(script->session, "s");
  // The largest 64-bit value, which would not survive a detour through a signed or floating-point
  // number.
  EXPECT_EQ(script->boot_id, 18446744073709551615u);
  // The member that is present picks the kind; its value becomes the delay.
  EXPECT_EQ(script->start.kind, StartBehaviour::Kind::BindDelay);
  EXPECT_EQ(script->start.delay, std::chrono::milliseconds(300));
  // Asserted rather than expected, since the checks below index up to steps[12].
  ASSERT_EQ(script->steps.size(), 13u);

  korvo_protocol::frame::FrameData frame;
  frame.width = 4;
  frame.height = 2;
  // Cells lie row by row, so row 1 of this 4 by 2 frame begins at cell 4. Each row is shorter than
  // the width, and the cells after its text keep their default content.
  frame.cells.resize(8);
  frame.cells[0].symbol = "a";
  frame.cells[1].symbol = "b";
  frame.cells[4].symbol = "é";
  // One cell for one character, however many bytes it takes.
  frame.cells[5].symbol = "😀";
  frame.cursor = Cursor{1, 1};
  frame.cursor_visible = true;
  frame.hyperlinks = {{0, 2, "https://example.com"}};
  // The "sequenced" member changes the type of the message: the frame travels inside a
  // SequencedFrame with number 5 instead of as plain FrameData.
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::SequencedFrame{5, frame}}));

  const auto* blank = std::get_if<step::Send>(&script->steps[1]);
  ASSERT_NE(blank, nullptr);
  const auto* blank_frame = std::get_if<sm::FrameData>(&blank->message);
  ASSERT_NE(blank_frame, nullptr);
  EXPECT_EQ(blank_frame->frame.width, 80);
  EXPECT_EQ(blank_frame->frame.height, 24);
  // An empty object is a valid frame: 80 by 24 blank cells, 1920 in all, and no cursor.
  EXPECT_EQ(blank_frame->frame.cells.size(), 80u * 24u);
  EXPECT_FALSE(blank_frame->frame.cursor);

  korvo_protocol::frame::FrameDiff diff;
  diff.width = 4;
  diff.height = 2;
  diff.runs = {{3, 16777216, 1, 64, {"H", "i"}}};
  diff.cursor = Cursor{2, 0};
  diff.cursor_visible = true;
  EXPECT_EQ(script->steps[2], Step(step::Send{sm::FrameDiff{diff}}));
  EXPECT_EQ(script->steps[3], Step(step::Send{sm::Notice{"n"}}));
  EXPECT_EQ(script->steps[4], Step(step::Send{sm::Clipboard{"c"}}));
  EXPECT_EQ(script->steps[5], Step(step::Send{sm::OpenUrl{"https://example.com"}}));
  // Blanks and line breaks between the digits are skipped. The bytes are kept as written: the
  // length in front says 5 while only 3 bytes follow, which lets a script send a frame that is cut
  // short.
  EXPECT_EQ(script->steps[6], Step(step::Raw{bytes_of({5, 0, 0, 0, 4, 1, 0x78})}));
  // Only the length is stored, 64 MiB here; reading the script does not build the padding.
  EXPECT_EQ(script->steps[7], Step(step::PaddedNotice{"x", 67108864}));
  EXPECT_EQ(script->steps[8], Step(step::Sleep{std::chrono::milliseconds(1)}));
  // Without "timeout_ms" a wait gives up after 5000 ms; the next step sets its own limit of 10 ms.
  EXPECT_EQ(script->steps[9], Step(step::WaitClientFrames{2, std::chrono::milliseconds(5000)}));
  EXPECT_EQ(script->steps[10], Step(step::WaitClientFrames{1, std::chrono::milliseconds(10)}));
  EXPECT_EQ(script->steps[11], Step(step::Close{}));
  EXPECT_EQ(script->steps[12], Step(step::Exit{}));
}

TEST(FakeDaskoScript, ReadsTrackedClipboardSoundAndHandshakeDelay) {
  auto script = parse_script(R"({"handshake_delay_ms": 5000, "steps": [
      {"clipboard_tracked": {"text": "hello", "receipt": 42}},
      {"sound": {"cue": 1, "style": 2}}]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->handshake_delay, std::chrono::milliseconds(5000));
  ASSERT_EQ(script->steps.size(), 2u);
  // The text and the receipt number travel together. A client names the same kind of number in its
  // ClipboardReceipt.
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::ClipboardTracked{"hello", 42}}));
  // The outer type is the server message, the inner one the client's plain value that it wraps.
  EXPECT_EQ(script->steps[1], Step(step::Send{sm::SoundSignal{korvo_client::SoundSignal{1, 2}}}));
  // 256 is one more than a byte can hold, and the script is refused rather than the number cut
  // down to 0.
  EXPECT_FALSE(parse_script(R"({"steps": [{"sound": {"cue": 256}}]})", "work"));
}

TEST(FakeDaskoScript, ReadsTheShellSideMessages) {
  auto script = parse_script(R"({"steps": [
      {"sidebars": {"revision": 4, "left": {"visible": true, "width": 30,
                    "docks": ["files", "agents"], "sizes": [10, 20]},
                    "right": {"docks": ["agents"]}, "workspace_paths": true}},
      {"dock_rect": {"x": 1, "y": 2, "w": 30, "h": 4, "paths": true,
                     "session_slot": [1, 2, 3, 4]}},
      {"dock_rect": null},
      {"workspaces": [{"id": "w1", "name": "api", "cwd": "/src/api", "branch": "main",
                       "index": 2, "active": true}, {"id": "w2"}]}]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  ASSERT_EQ(script->steps.size(), 4u);

  korvo_client::ShellSidebars sidebars;
  sidebars.revision = 4;
  sidebars.layout.left = {true, 30, {"files", "agents"}, {10, 20}};
  // The right side names only its docks, so it stays hidden, with width 0 and no sizes. A member
  // left out is no mistake here.
  sidebars.layout.right = {false, 0, {"agents"}, {}};
  sidebars.workspace_paths = true;
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::ShellSidebars{sidebars}}));

  korvo_client::ShellDockRect rect;
  rect.x = 1;
  rect.y = 2;
  rect.w = 30;
  rect.h = 4;
  rect.paths = true;
  // Four numbers in an array become the fields of a block, in the order they are written.
  rect.session_slot = korvo_client::ShellDockBlock{1, 2, 3, 4};
  EXPECT_EQ(script->steps[1], Step(step::Send{sm::DockRect{rect}}));
  // A null still sends a message, one that holds no rectangle. It is not the same as leaving the
  // step out.
  EXPECT_EQ(script->steps[2], Step(step::Send{sm::DockRect{std::nullopt}}));

  korvo_client::ShellWorkspace first;
  first.id = "w1";
  first.name = "api";
  first.cwd = "/src/api";
  first.branch = "main";
  first.index = 2;
  first.active = true;
  korvo_client::ShellWorkspace second;
  second.id = "w2";
  // The list keeps the order of the script, and a workspace with nothing but an id has defaults
  // for the rest.
  EXPECT_EQ(script->steps[3], Step(step::Send{sm::Workspaces{{first, second}}}));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
