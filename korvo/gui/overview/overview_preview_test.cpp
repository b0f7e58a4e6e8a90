// korvo/gui/overview/overview_preview_test.cpp — the overview's message preview and the reply
// box's texts: which messages are capped and at what height, how a screen's lines are kept, and
// the box's label by what it shows.
#include "korvo/gui/overview/overview_preview.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/overview/overview_reply_box.h"
#include "korvo_index/refresh.h"
#include "korvo_index/scan_test_fixture.h"
#include "korvo_index/store.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::overview {
namespace {

// Exactly `bytes` bytes in `count` lines: for 8 and 700 it starts with 693 letters and inserts 7
// newlines, at 3, 6 and so on up to 21. The first line gets 3 letters, the middle ones 2 and the
// last the rest, so `bytes` must leave enough letters for each position.
std::string lines_of(int count, std::size_t bytes) {
  std::string text(bytes - static_cast<std::size_t>(count - 1), 'a');
  for (int i = 1; i < count; ++i) text.insert(static_cast<std::size_t>(i) * 3, "\n");
  return text;
}

// `bytes` of four-letter words, so that the line wraps.
std::string words_of(std::size_t bytes) {
  // Of 701 bytes the spaces fall on indices 4, 9 and so on up to 699 and the last byte is a
  // letter, so trimming takes nothing off and the text stays over 700.
  std::string text;
  while (text.size() < bytes) text += text.size() % 5 == 4 ? ' ' : 'a';
  return text;
}

TEST(MessagePreview, LongMessagesSitInABoxCappedAtUPlus187) {
  const OverviewLook look{style::default_theme(), 8};
  const struct {
    const char* what;
    std::string text;
    bool capped;
  } kCases[] = {
      {"701 bytes on one line", words_of(701), true},
      {"700 bytes on 8 lines", lines_of(8, 700), false},
      {"9 short lines", lines_of(9, 40), true},
      {"white space around does not count", "  " + std::string(700, 'a') + "\n\n ", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The small width makes the long line wrap past the cap, and the large height keeps the window
    // from limiting the box.
    korvo_ui::TestWindow t(QSizeF(120, 2000));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().w_full().child(render_message_preview(look, c.text, "preview"));
    });
    t.draw();
    const auto box = t.bounds("preview-capped");
    ASSERT_EQ(box.has_value(), c.capped);
    // The raw text is tested here, not the trimmed one: the white space case has 2 + 700 + 3 = 705
    // bytes and is long by itself, though its preview is not capped.
    EXPECT_EQ(is_long_message(c.text), c.text.size() > 700 || c.capped);
    if (box) {
      // The cap is a maximum, so nine short lines may give a lower box.
      EXPECT_LE(box->height(), 8 + 187);
    }
    if (box && c.text.size() > 700) {
      EXPECT_EQ(box->height(), 8 + 187) << "701 bytes in a 120 px column overflow the cap";
    }
  }
}

// One carriage return goes with each newline, so of two only the nearer one is dropped. An empty
// line becomes a no-break space, and a text that ends in a newline yields such a line last.
TEST(ReplyBoxTexts, ScreenLinesDropCarriageReturnsAndKeepEmptyLines) {
  const struct {
    std::string_view text;
    std::vector<std::string> lines;
  } kCases[] = {
      {"Ran the tests.\r\n\r\nAll passed.\r\n", {"Ran the tests.", "\u00a0", "All passed.", "\u00a0"}},
      {"one", {"one"}},
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(screen_lines(c.text), c.lines);
  }
}

// A time of 0 leaves the age out; 300 s before kNow reads as 5M and 7200 s as 2H.
TEST(ReplyBoxTexts, TheLabelNamesWhatTheBoxShowsAndTheReplysAge) {
  using Kind = ReplyStatus::Kind;
  constexpr std::int64_t kNow = 1'800'000'000;
  const struct {
    ReplyStatus status;
    std::string_view label;
  } kCases[] = {
      {{Kind::Reading, "", 0}, "LATEST MESSAGE"},
      {{Kind::Failed, "Couldn't reach that machine's daemon.", 0}, "LATEST MESSAGE"},
      {{Kind::LatestMessage, "Done.", 0}, "LATEST MESSAGE"},
      {{Kind::LatestMessage, "Done.", kNow - 300}, "LATEST MESSAGE · 5M"},
      {{Kind::LatestMessage, "Done.", kNow - 7200}, "LATEST MESSAGE · 2H"},
      {{Kind::OnScreen, "$ ", 0}, "ON SCREEN"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(reply_box_label(c.status, kNow), c.label);
  }
}

// A titled Claude session of /work/app on this computer, indexed from a fixture home: the
// lookup finds its reply with the reply's time, which the box's label turns into an age.
TEST(ReplyBoxTexts, ALocalTranscriptsReplyCarriesItsTimeIntoTheLabel) {
  using namespace korvo_index::testing;
  korvo_testing::TempDir dir;
  const auto transcript = dir.path() / "home/.claude/projects/-work-app/s1.jsonl";
  std::filesystem::create_directories(transcript.parent_path());
  // The stream is a temporary that ends with this statement, so the transcript is flushed and
  // closed before the refresh reads it.
  std::ofstream(transcript) << lines({claude_user("Port the parser", "/work/app"),
                                      claude_assistant("m1", 10, 1, "2026-01-05T10:00:05.000Z")});
  const auto index_path = dir.path() / "index.db";
  {
    // The block ends this index's lifetime before the lookup is given the same path.
    auto index = korvo_index::store::Index::open(index_path);
    ASSERT_TRUE(index);
    korvo_index::refresh::Source from{korvo_index::refresh::Source::Local{dir.path() / "home"}};
    ASSERT_TRUE(korvo_index::refresh::refresh(*index, "local", from));
  }
  auto message = jobs::reply_lookup(std::nullopt, "%5", std::nullopt, index_path,
                                    TranscriptHint{"local", "claude", "/work/app", {}});
  // Two layers can fail: the message may hold another alternative, which gives null here, and the
  // lookup's reply may hold an error, whose text is then printed.
  auto* found = std::get_if<jobs::ReplyLookup>(&message);
  ASSERT_TRUE(found);
  ASSERT_TRUE(found->reply) << found->reply.error();
  EXPECT_EQ(found->reply->kind, ReplyStatus::Kind::LatestMessage);
  EXPECT_EQ(found->reply->text, "done");
  constexpr std::int64_t kRepliedAt = 1767607205;  // 2026-01-05T10:00:05Z
  EXPECT_EQ(found->reply->at, kRepliedAt);
  EXPECT_EQ(reply_box_label(*found->reply, kRepliedAt + 300), "LATEST MESSAGE · 5M");
}

}  // namespace
}  // namespace korvo::gui::overview
