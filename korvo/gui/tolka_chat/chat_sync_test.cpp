// The chat list kept in step with snapshots: the smallest edit, rows above a change keeping their
// heights, older lines prepended without moving the rows on screen, rebuilds at the end, the
// follow-the-end mode, the request for older lines and the reply thread's follow step.
#include "korvo/gui/tolka_chat/chat_sync.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/settings.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;

constexpr float kViewport = 400;
// The last row's frame keeps 8 px below it, and the row 1 px of margin.
constexpr float kLastRowEnd = kViewport - 9;
const QPointF kInside(100, 200);  // a point over the list

TranscriptItem numbered(std::uint64_t id, tk::ItemRole role = tk::ItemRole::Peer) {
  TranscriptItem line;
  line.id = id;
  line.role = role;
  line.text = fmt::format("line {}", id);
  return line;
}

// Lines with ids [first, last).
std::vector<TranscriptItem> lines_between(std::uint64_t first, std::uint64_t last) {
  std::vector<TranscriptItem> out;
  for (std::uint64_t id = first; id < last; ++id) out.push_back(numbered(id));
  return out;
}

// Built from the line's id, not its index, so a test can find the same row again after lines were
// put in front of it.
std::string row_id(std::uint64_t line) { return fmt::format("korvo-tolka-line-{}", line); }

// Renders the chat list in a test window and feeds it snapshots. The render callback captures
// `this` and reads `state` at each draw, so the object must stay where it was built. `state` is
// declared after the window, settings and theme because its initialiser uses all three.
struct ListWindow {
  ListWindow() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().child(
          render_chat_list(
              state, {{theme, markdown::text_sizes(13), "DejaVu Sans", "DejaVu Sans Mono"}, 13, {}})
              .h(korvo_ui::px(kViewport)));
    });
  }
  // Publishes a snapshot of `lines` in the thread and syncs to it.
  bool show(std::vector<TranscriptItem> lines, std::string peer = "Bea") {
    // A new object on each call, so sync_list sees a new pointer even when the lines equal the
    // previous ones.
    auto s = std::make_shared<ChatSocial>();
    s->open = chat_rows::AgentThread{"d1", "a1"};
    chat_rows::AgentRow row;
    row.id = "d1";
    row.name = std::move(peer);
    s->agents = {row};
    s->lines = std::move(lines);
    // Kept so that a test can pass the very same pointer again, or copy it and change one line.
    last = s;
    const bool changed = follow_snapshot(state, s);
    // Drawing measures the rows, so the next call starts from known heights. A test that wants to
    // see which heights an edit dropped has to call sync_list itself.
    t.draw();
    return changed;
  }
  // A negative entry marks a row that has not been measured since it was inserted or replaced.
  std::vector<float> heights() const { return state.list.state().heights; }

  korvo_ui::TestWindow t{QSizeF(600, 800)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  ChatState state = new_chat_state(t.app(), settings, theme);
  std::shared_ptr<const ChatSocial> last;
};

TEST(SyncList, TheSamePointerDoesNothingAndAnotherThreadRebuildsAtTheEnd) {
  ListWindow w;
  EXPECT_TRUE(w.show(lines_between(100, 140)));
  EXPECT_EQ(w.state.list.item_count(), 40u);
  EXPECT_NEAR(w.t.bounds(row_id(139))->bottom(), kLastRowEnd, 0.01) << "a new list sits at its end";
  EXPECT_EQ(w.state.first_row_id, 100u);
  EXPECT_FALSE(follow_snapshot(w.state, w.last)) << "the same snapshot";

  // A longer name widens the name column: everything is measured again, at the end.
  w.t.scroll_at(kInside, QPointF(0, 200));
  w.t.draw();
  // Following must be off at this point, otherwise the check after the rebuild could not show that
  // the rebuild turned it back on.
  ASSERT_FALSE(w.state.list.following_end());
  // Thirty letters reach the width limit. Both the peer label and the name width change, and
  // either one alone forces the rebuild.
  EXPECT_TRUE(w.show(lines_between(100, 140), std::string(30, 'n')));
  EXPECT_EQ(w.state.name_width, kMaxNameWidth);
  EXPECT_NEAR(w.t.bounds(row_id(139))->bottom(), kLastRowEnd, 0.01);
  EXPECT_TRUE(w.state.list.following_end());

  // With no lines there is no first row to remember, so first_row_id becomes empty and the width
  // falls to its minimum.
  w.show({});
  EXPECT_EQ(w.state.name_width, kMinNameWidth);
  EXPECT_FALSE(w.state.first_row_id);
}

TEST(SyncList, AChangedRowInTheMiddleLeavesTheHeightsAboveIt) {
  ListWindow w;
  w.show(lines_between(100, 115));
  auto lines = lines_between(100, 115);
  lines[8].text = "edited";
  w.show(lines);  // the edit is applied before the frame is drawn again: look before drawing
  auto s = std::make_shared<ChatSocial>(*w.last);
  s->lines[10].text = "edited again";
  // sync_list is called directly because show() would draw and measure row 10 again before the
  // heights are read.
  ASSERT_TRUE(sync_list(w.state, s));
  const auto heights = w.heights();
  // Row 8 is included: it was replaced by the first edit, but show() drew afterwards, so it has a
  // height again.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_GE(heights[i], 0) << "row " << i << " kept";
  EXPECT_LT(heights[10], 0) << "the changed row is measured again";
}

TEST(SyncList, AnOlderPagePrependedKeepsTheFirstVisibleRowInPlaceAndMeasuresOnlyTheNewRows) {
  ListWindow w;
  w.show(lines_between(100, 160));
  // Leaves the end, so that the position checked below comes from the reader's place and not from
  // following the end.
  w.t.scroll_at(kInside, QPointF(0, 300));  // the reader scrolls up a little
  w.t.draw();
  const std::size_t first = w.state.list.visible_range().first;
  // Each of these lines makes one row, so index and id differ by exactly 100.
  const std::uint64_t first_id = 100 + first;
  const double y = w.t.bounds(row_id(first_id))->y();

  auto s = std::make_shared<ChatSocial>(*w.last);
  auto older = lines_between(70, 100);
  s->lines.insert(s->lines.begin(), older.begin(), older.end());
  ASSERT_TRUE(sync_list(w.state, s));
  const auto heights = w.heights();
  ASSERT_EQ(heights.size(), 90u);
  for (std::size_t i = 0; i < 30; ++i) EXPECT_LT(heights[i], 0) << "new row " << i;
  // Thirty rows went in front, so the row that was at `first` is now at 30 + first.
  EXPECT_GE(heights[30 + first], 0) << "the rows seen keep their heights";
  w.t.draw();
  // Compared exactly: the row must not move at all when the new rows above it are measured.
  EXPECT_DOUBLE_EQ(w.t.bounds(row_id(first_id))->y(), y);
  EXPECT_EQ(w.state.first_row_id, 70u);
}

TEST(SyncList, AppendedLinesFollowTheEndUntilTheReaderScrollsUp) {
  ListWindow w;
  auto lines = lines_between(100, 140);
  w.show(lines);
  lines.push_back(numbered(140));
  w.show(lines);
  EXPECT_NEAR(w.t.bounds(row_id(140))->bottom(), kLastRowEnd, 0.01) << "appended, in view";

  // A positive y scrolls towards older lines and a negative one towards the end.
  w.t.scroll_at(kInside, QPointF(0, 200));
  w.t.draw();
  const auto top = w.state.list.scroll_top();
  lines.push_back(numbered(141));
  w.show(lines);
  // The new line goes in below, so the index of the top item stays valid for the comparison.
  EXPECT_EQ(w.state.list.scroll_top().item, top.item) << "the reader's place stays";

  // Far more than the distance left, so the list stops at its end, which switches following on
  // again.
  w.t.scroll_at(kInside, QPointF(0, -5000));
  w.t.draw();
  EXPECT_TRUE(w.state.list.following_end()) << "back at the end";
  lines.push_back(numbered(142));
  w.show(lines);
  EXPECT_NEAR(w.t.bounds(row_id(142))->bottom(), kLastRowEnd, 0.01) << "back at the end, following";
}

TEST(SyncList, NearTheTopTheListAsksForOlderLines) {
  ListWindow w;
  w.show(lines_between(100, 200));
  // Measured from the end, where a new list starts: 600 px up still leaves many of the 100 rows
  // above the view.
  w.t.scroll_at(kInside, QPointF(0, 600));
  w.t.draw();
  EXPECT_FALSE(*w.state.older_asked) << "far from the top";
  w.t.scroll_at(kInside, QPointF(0, 100'000));
  w.t.draw();
  EXPECT_TRUE(*w.state.older_asked);
}

TEST(SyncList, ANewReplyUnderTheReplyTargetScrollsTheReplyThreadOnce) {
  ListWindow w;
  std::vector<TranscriptItem> lines{numbered(1, tk::ItemRole::Assistant)};
  lines[0].text = "root";
  w.show(lines);
  w.state.reply_target = 1;
  w.state.thread_scroll.set_offset({0, 0});
  TranscriptItem reply = numbered(2, tk::ItemRole::User);
  reply.text = "> Bea: root\n\nagreed";
  lines.push_back(reply);
  EXPECT_TRUE(w.show(lines));
  EXPECT_GT(w.state.thread_scroll.offset().y(), 0) << "scrolled to the pane's end";
  w.state.thread_scroll.set_offset({0, 0});
  // The follow step still runs for an equal snapshot while a target is set; false shows that an
  // unchanged reply count does not scroll again.
  EXPECT_FALSE(follow_snapshot(w.state, w.last));
  lines.push_back(numbered(3, tk::ItemRole::User));
  w.show(lines);
  EXPECT_EQ(w.state.thread_scroll.offset().y(), 0) << "no new reply: it stays";
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
