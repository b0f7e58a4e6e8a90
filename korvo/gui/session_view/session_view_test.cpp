// korvo/gui/session_view/session_view_test.cpp — opening the page, taking loader replies, loading
// earlier history and growing the list, with the loader recorded instead of run.
#include "korvo/gui/session_view/session_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/session_view/transcript_loader.h"
#include "testing/captured_log.h"

namespace korvo::gui::session_view {
namespace {

using korvo_index::transcript::SessionTranscript;
using korvo_index::transcript::TranscriptEntry;
using Kind = PageStatus::Kind;

// The default path is the one the replies below carry, since on_transcript matches a reply to its
// page by path.
korvo_index::IndexedSession session_on(std::string machine, std::string path = "/t/a.jsonl") {
  korvo_index::IndexedSession s;
  s.machine = std::move(machine);
  s.path = std::move(path);
  s.session_id = "s-1";
  s.title = "Fix the build";
  return s;
}

Item user(std::string text) { return Item{TranscriptEntry::User{std::move(text), 0}}; }
Item tool(std::string name) {
  return Item{TranscriptEntry::Tool{std::move(name), "", std::nullopt, false, 0}};
}

// Items "m0", "m1", …: distinct, so the head match finds one place.
std::vector<Item> numbered(std::size_t from, std::size_t to) {
  std::vector<Item> items;
  for (std::size_t i = from; i < to; ++i) items.push_back(user("m" + std::to_string(i)));
  return items;
}

// Stands in for the loader: it keeps each request, reports success and runs no thread, so a test
// hands in the reply itself. The returned function points back at the recorder, which must outlive
// it.
struct Recorder {
  std::vector<LoadRequest> requests;
  LoaderStart start() {
    return [this](LoadRequest r) -> std::expected<void, std::string> {
      requests.push_back(std::move(r));
      return {};
    };
  }
};

korvo_client::transport::SshTarget target_for(std::string destination) {
  korvo_client::transport::SshTarget t;
  t.destination = std::move(destination);
  return t;
}

const std::vector<std::string> kLocalOnly{"local"};
// The first entry has no target and so is read here; the second has one, which opened copies into
// the page and its request.
const std::vector<ScopeEntry> kScope{{"local", "This computer", std::nullopt},
                                     {"m-1", "Build box", target_for("build")}};

// An open page that took its first transcript.
SessionView loaded(Recorder& rec, std::vector<Item> items, bool truncated) {
  // Opening already records one request, so tests that use this helper count further loads from
  // one, not zero.
  SessionView v = SessionView::opened(session_on("local"), PageOrigin::Search, true, kLocalOnly,
                                      kScope, rec.start());
  v.on_transcript({"/t/a.jsonl", SessionTranscript{std::move(items), truncated}});
  return v;
}

TEST(SessionPageOpening, ReadsOnlyWhatConsentAndTheScopeAllow) {
  // m-9 is indexed but not in kScope, so it passes the consent check and fails only at the scope
  // lookup.
  const std::vector<std::string> both{"local", "m-1"}, gone{"local", "m-9"}, none{};
  const struct {
    std::string name;
    bool consent;
    const std::vector<std::string>* machines;
    std::string machine;
    PageStatus status;
    bool remote;
  } kCases[] = {
      {"consent without machines",
       true,
       &none,
       "local",
       {Kind::Message, std::string(kReadingOff)},
       false},
      {"machines without consent",
       false,
       &both,
       "local",
       {Kind::Message, std::string(kReadingOff)},
       false},
      {"a machine no longer saved",
       true,
       &gone,
       "m-9",
       {Kind::Message, std::string(kMachineGone)},
       false},
      {"this computer", true, &both, "local", {Kind::Loading, ""}, false},
      {"a saved machine", true, &both, "m-1", {Kind::Loading, ""}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    const SessionView v = SessionView::opened(session_on(c.machine), PageOrigin::Home, c.consent,
                                              *c.machines, kScope, rec.start());
    EXPECT_TRUE(v.is_open());
    EXPECT_EQ(v.status, c.status);
    // A page left Loading is one whose loader was started, so the expected status also tells how
    // many requests to expect.
    const bool reads = c.status.kind == Kind::Loading;
    ASSERT_EQ(rec.requests.size(), reads ? 1u : 0u);
    if (!reads) continue;
    // Written as a number, 4 * 1024 * 1024, so that a changed first budget shows up here.
    EXPECT_EQ(rec.requests[0].limit, 4194304u);
    EXPECT_EQ(rec.requests[0].path, "/t/a.jsonl");
    EXPECT_EQ(rec.requests[0].remote.has_value(), c.remote);
    EXPECT_EQ(v.remote.has_value(), c.remote);
  }
}

// The reply for another path must leave the page Loading; otherwise the failure after it would
// count as a failed load of earlier history and only be logged.
TEST(SessionPageReplies, AreTakenOnlyForTheOpenPathAndAFailedFirstReadShowsWhy) {
  Recorder rec;
  SessionView v = SessionView::opened(session_on("local"), PageOrigin::Home, true, kLocalOnly,
                                      kScope, rec.start());
  v.on_transcript({"/t/other.jsonl", SessionTranscript{numbered(0, 3), false}});
  EXPECT_EQ(v.status.kind, Kind::Loading);
  EXPECT_TRUE(v.items.empty());
  v.on_transcript({"/t/a.jsonl", std::unexpected(std::string("No such file"))});
  EXPECT_EQ(v.status, (PageStatus{Kind::Message, "Couldn't read the transcript: No such file"}));

  // A closed page is also in the Loading state, so it is the absent session alone that keeps this
  // reply out.
  SessionView closed;
  closed.on_transcript({"/t/a.jsonl", SessionTranscript{numbered(0, 3), false}});
  EXPECT_TRUE(closed.items.empty());
}

// The budget goes from 4 MiB through 8, 16, 32 and 64 to 128, which makes five loads. Each reply
// puts ten more items in front, so the ten items of the first read end as 60.
TEST(SessionPageEarlierHistory, OneLoadAtATimeWithTheBudgetDoubledUpToTheCap) {
  Recorder rec;
  SessionView v = loaded(rec, numbered(100, 110), true);
  ASSERT_EQ(v.status.kind, Kind::Loaded);
  EXPECT_EQ(v.limit, kFirstReadBytes);
  v.poll_earlier(rec.start());  // not near the top: nothing
  EXPECT_EQ(rec.requests.size(), 1u);

  std::vector<std::uint64_t> asked;
  std::size_t first = 100;
  for (int round = 0; round < 8; ++round) {
    v.near_top->store(true);
    v.poll_earlier(rec.start());
    v.near_top->store(true);  // scrolled again while the load runs
    v.poll_earlier(rec.start());
    // A round that loads leaves two more requests than asked holds, the opening one and its own.
    // At the cap nothing is added: six requests against five asked ends the loop.
    if (rec.requests.size() == asked.size() + 1) break;  // no further load
    asked.push_back(rec.requests.back().limit);
    EXPECT_TRUE(v.loading_more);
    first -= 10;
    // The old items follow ten new ones, so the head is found at offset 10 and the page grows
    // instead of being rebuilt.
    v.on_transcript({"/t/a.jsonl", SessionTranscript{numbered(first, 110), true}});
    EXPECT_FALSE(v.loading_more);
    // The page's budget moves up only when the reply is applied, not when the load is asked for.
    EXPECT_EQ(v.limit, asked.back());
  }
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{8388608, 16777216, 33554432, 67108864, 134217728}));
  EXPECT_EQ(v.items.size(), 60u);
  EXPECT_TRUE(v.truncated);  // still cut, but at the cap: the page says earlier ones are not shown
}

TEST(SessionPageEarlierHistory, AFailedLoadLogsAndStopsLoading) {
  korvo_testing::CapturedLog log;
  Recorder rec;
  SessionView v = loaded(rec, numbered(0, 5), true);
  v.near_top->store(true);
  v.poll_earlier(rec.start());
  ASSERT_TRUE(v.loading_more);
  v.on_transcript({"/t/a.jsonl", std::unexpected(std::string("ssh: connection refused"))});
  EXPECT_EQ(log.count("session page: could not read earlier history: ssh: connection refused"), 1u);
  EXPECT_FALSE(v.loading_more);
  EXPECT_FALSE(v.truncated);
  EXPECT_EQ(v.status.kind, Kind::Loaded);  // the transcript on screen stays
  EXPECT_EQ(v.items.size(), 5u);
  // Near the top again, but the failure cleared truncated, so the count stays at the opening read
  // and the one failed load.
  v.near_top->store(true);
  v.poll_earlier(rec.start());
  EXPECT_EQ(rec.requests.size(), 2u);
}

// Uses the real loader, so the error text comes from an actual refused thread. The same refusal is
// shown on the page for a first read, but only logged once a transcript is on screen.
TEST(SessionPageLoader, ARefusedThreadShowsTheFailureOrStopsEarlierLoads) {
  auto overview = jobs::Topic<jobs::OverviewMessage>::open();
  const LoaderStart start = transcript_loader(overview.tx);
  korvo_testing::CapturedLog log;
  {
    jobs::RefuseThreadsForTesting refuse;
    const SessionView first =
        SessionView::opened(session_on("local"), PageOrigin::Home, true, kLocalOnly, kScope, start);
    EXPECT_EQ(first.status,
              (PageStatus{Kind::Message, "Couldn't read the transcript: failed to spawn thread"}));
  }
  // The first transcript comes through the recorder, so the only refused start is the one made by
  // poll_earlier.
  Recorder rec;
  SessionView v = loaded(rec, numbered(0, 5), true);
  {
    jobs::RefuseThreadsForTesting refuse;
    v.near_top->store(true);
    v.poll_earlier(start);
  }
  EXPECT_FALSE(v.loading_more);
  EXPECT_FALSE(v.truncated);
  EXPECT_EQ(log.count("session page: could not read earlier history: failed to spawn thread"), 1u);
}

// A missing file is enough here: the reply must carry the path even when the read fails, or the
// page could not match the failure to its session.
TEST(SessionPageLoader, ReadsTheFileAndPostsItsPath) {
  auto overview = jobs::Topic<jobs::OverviewMessage>::open();
  ASSERT_TRUE(spawn_loader({"/nonexistent/a.jsonl", korvo_index::Agent::Claude, std::nullopt, 64},
                           overview.tx));
  // The read runs on another thread; the time limit turns a reply that never comes into a failed
  // assertion instead of a hang.
  auto message = overview.rx.recv_timeout(std::chrono::seconds(10));
  ASSERT_TRUE(message.has_value());
  const auto& reply = std::get<jobs::TranscriptLoaded>(*message);
  EXPECT_EQ(reply.path, "/nonexistent/a.jsonl");
  EXPECT_FALSE(reply.transcript.has_value());
}

// Calls apply_transcript directly, without a poll before it, so the new budget is passed in by
// hand.
TEST(SessionPageApply, InsertsEarlierRowsAboveOrRebuildsARewrittenTranscript) {
  const struct {
    std::string name;
    std::vector<Item> next;
    bool reset;
    std::size_t inserted;  // rows put before the first row
  } kCases[] = {
      {"old items at offset 3",
       [] {
         // Three earlier items and the page's ten make 13, which is just enough for an offset of
         // 3.
         auto v = numbered(7, 10);
         auto old = numbered(10, 20);
         v.insert(v.end(), old.begin(), old.end());
         return v;
       }(),
       false, 3},
      {"the file was rewritten", numbered(50, 70), true, 0},
      {"the head found, but fewer items than the page has past the offset",
       [] {
         // Two earlier items and eight old ones make ten, but an offset of 2 with ten old items
         // needs twelve, so the page is rebuilt.
         auto v = numbered(8, 10);
         auto old = numbered(10, 18);  // the page's first eight items and no more
         v.insert(v.end(), old.begin(), old.end());
         // The page's tool calls at 2 and 5 sit two places later here. Without them the head would
         // not match and the case would end at the earlier check.
         v[2 + 2] = tool("Bash");
         v[2 + 5] = tool("Read");
         return v;
       }(),
       true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    auto first = numbered(10, 20);
    first[2] = tool("Bash");
    first[5] = tool("Read");
    SessionView v = loaded(rec, first, true);
    v.expanded = {2, 5};
    v.list.scroll_to_item(4);
    // Loading left a scroll to the end pending. Clearing it puts the view at row 4, 7 into it, and
    // means that pending_end can only be true later if the list was reset.
    v.list.state().pending_item.reset();
    v.list.state().pending_end = false;
    v.list.state().top = {4, 7};
    auto next = c.next;
    if (!c.reset) {
      next[3 + 2] = tool("Bash");
      next[3 + 5] = tool("Read");
    }
    v.apply_transcript(SessionTranscript{next, true}, 8388608);
    EXPECT_EQ(v.limit, 8388608u);
    EXPECT_EQ(v.items, next);
    // These short items give one row each, so rows, list and items have the same count.
    EXPECT_EQ(v.rows.size(), next.size());
    EXPECT_EQ(v.list.item_count(), next.size());
    if (c.reset) {
      EXPECT_TRUE(v.expanded.empty());
      EXPECT_TRUE(v.list.state().pending_end);  // the newest row comes into view
    } else {
      // Both open calls moved by the three inserted items: 2 to 5 and 5 to 8.
      EXPECT_EQ(v.expanded, (std::unordered_set<std::uint64_t>{5, 8}));
      // Row 4 is now row 7, with the same offset into it, so the reader sees no jump.
      EXPECT_EQ(v.list.scroll_top().item, 4 + c.inserted);  // the row on screen stays
      EXPECT_FLOAT_EQ(v.list.scroll_top().offset, 7);
    }
  }
}

// Opening 2, opening 0 and closing 2 leaves only 0, which shows that calls open independently of
// each other.
TEST(SessionPageTools, ToggleOpensAndClosesOneCall) {
  Recorder rec;
  SessionView v = loaded(rec, {tool("Bash"), user("x"), tool("Read")}, false);
  v.toggle_tool(2);
  EXPECT_EQ(v.expanded, (std::unordered_set<std::uint64_t>{2}));
  v.toggle_tool(0);
  v.toggle_tool(2);
  EXPECT_EQ(v.expanded, (std::unordered_set<std::uint64_t>{0}));
  v.close();
  EXPECT_FALSE(v.is_open());
  EXPECT_TRUE(v.expanded.empty());
  EXPECT_EQ(v.limit, kFirstReadBytes);
}

}  // namespace
}  // namespace korvo::gui::session_view
