/*
 * Checks the usage statistics by writing buckets through Index::upsert_with_usage into a real
 * index.db in a temporary folder and reading them back through the query methods. The fixture
 * opens the index before each test, and its write helper turns flat rows into sessions with their
 * buckets. Expected figures are worked out by hand from those few rows, so changing one token
 * count can shift a total, an order and an unpriced count together. Only the filter's SQL text is
 * tested without a database.
 */
#include "korvo_index/stats.h"

#include <gtest/gtest.h>

#include "korvo_index/store.h"
#include "testing/temp_dir.h"

namespace korvo_index::stats {
namespace {

using korvo_testing::TempDir;
using store::Index;

TEST(WhereClause, NumbersTheMachineBeforeTheHour) {
  const struct {
    UsageFilter filter;
    std::string_view sql;
  } kCases[] = {
      {{}, ""},
      {{.since_hour = std::nullopt, .machine = "m"}, " WHERE u.machine = ?1"},
      {{.since_hour = 5, .machine = "m"}, " WHERE u.machine = ?1 AND u.hour >= ?2"},
      {{.since_hour = 5, .machine = std::nullopt}, " WHERE u.hour >= ?1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(where_clause(c.filter).sql, c.sql);
  }
}

// One flat row: the transcript's key, then one usage bucket. The tests fill it by position, so
// reordering the fields would silently change the numbers they write.
struct Bucket {
  std::string machine, path, model;
  std::int64_t hour = 0;
  std::uint64_t input = 0, output = 0, turns = 1, cost = 0, recorded = 0;
};

class StatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Index::open(dir_.path() / "index.db");
    ASSERT_TRUE(opened) << opened.error().message();
    index_.emplace(std::move(*opened));
  }

  // Writes sessions (agent and cwd per path) and their buckets.
  void write(const std::vector<Bucket>& buckets, Agent agent = Agent::Claude,
             std::string cwd = "/home/a/app") {
    std::vector<store::SessionWithUsage> items;
    for (const auto& b : buckets) {
      // Rows of one transcript must end up in a single item: upsert_with_usage deletes a
      // transcript's usage before inserting, so a second item with the same key would erase the
      // first one's buckets. For the same reason a later write call replaces the transcript's
      // earlier usage.
      auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return item.first.machine == b.machine && item.first.path == b.path;
      });
      if (it == items.end()) {
        IndexedSession s;
        s.machine = b.machine;
        s.path = b.path;
        s.agent = agent;
        s.cwd = cwd;
        s.title = "t";
        items.push_back({s, {}});
        // push_back may have moved the vector's storage, so the iterator is taken again.
        it = items.end() - 1;
      }
      it->second.push_back(
          UsageBucket{b.model, b.hour, b.input, b.output, 0, 0, b.turns, b.cost, b.recorded});
    }
    ASSERT_TRUE(index_->upsert_with_usage(items));
  }

  // Declared before index_ and so destroyed after it: the database handle closes first.
  TempDir dir_;
  std::optional<Index> index_;
};

// A million input tokens cost 3,000,000 micro-dollars when priced, but a recorded 250,000 wins
// over that price. A recorded cost also keeps an unknown model's tokens out of the unpriced count.
// The last case expects half a micro-dollar to round up to 1, not down to 0.
TEST_F(StatsTest, PricesUnrecordedBucketsAndKeepsRecordedCosts) {
  const struct {
    std::string_view why;
    Bucket bucket;
    std::uint64_t cost;
    std::uint64_t unpriced;
  } kCases[] = {
      {"priced", {"l", "/a", "claude-sonnet-4-5", 0, 1'000'000}, 3'000'000, 0},
      {"priced with date and bracket",
       {"l", "/a", "claude-sonnet-4-5-20250929[1m]", 0, 1'000'000},
       3'000'000,
       0},
      {"unknown model", {"l", "/a", "gpt-x", 0, 1'000'000}, 0, 1'000'000},
      {"recorded", {"l", "/a", "claude-sonnet-4-5", 0, 1'000'000, 0, 1, 250'000, 1}, 250'000, 0},
      {"recorded, unknown model", {"l", "/a", "gpt-x", 0, 1'000'000, 0, 1, 7, 1}, 7, 0},
      {"half a micro-dollar", {"l", "/a", "claude-haiku-5-5", 0, 5}, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    auto index = Index::open(dir.path() / "index.db");
    ASSERT_TRUE(index);
    // Swaps the fixture's index for this case's own, because write and the queries go through
    // index_.
    index_.emplace(std::move(*index));
    write({c.bucket});
    auto o = index_->overview({});
    ASSERT_TRUE(o) << o.error().message();
    EXPECT_EQ(o->cost_micros, c.cost);
    EXPECT_EQ(o->unpriced_tokens, c.unpriced);
    EXPECT_EQ(o->input, c.bucket.input);
    EXPECT_EQ(o->sessions, 1u);
    auto hours = index_->hourly({});
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->size(), 1u);
    EXPECT_EQ(hours->front(), (HourUsage{0, c.bucket.input, 1, c.cost, c.unpriced}));
  }
}

TEST_F(StatsTest, AnEmptyWindowGivesZeros) {
  write({{"l", "/a", "m", 10, 5}});
  auto o = index_->overview({.since_hour = 11, .machine = std::nullopt});
  ASSERT_TRUE(o);
  EXPECT_EQ(*o, UsageOverview{});
  EXPECT_EQ(index_->hourly({.since_hour = 11, .machine = std::nullopt})->size(), 0u);
  EXPECT_EQ(index_->by_model({.since_hour = std::nullopt, .machine = "other"})->size(), 0u);
}

TEST_F(StatsTest, HoursAscendAndFiltersApply) {
  write({{"l", "/a", "m", 12, 1},
         {"l", "/a", "n", 12, 2},
         {"l", "/a", "m", -3, 4},
         {"box", "/b", "m", 12, 8}});
  auto all = index_->hourly({});
  ASSERT_TRUE(all);
  // Hour 12 adds up both machines and both models: 1 + 2 + 8 = 11 tokens in 3 turns, all unpriced.
  // The negative hour, before the epoch, sorts first.
  EXPECT_EQ(*all, (std::vector<HourUsage>{{-3, 4, 1, 0, 4}, {12, 11, 3, 0, 11}}));
  auto local_since = index_->hourly({.since_hour = 0, .machine = "l"});
  ASSERT_TRUE(local_since);
  EXPECT_EQ(*local_since, (std::vector<HourUsage>{{12, 3, 2, 0, 3}}));
}

TEST_F(StatsTest, SessionsCountEachTranscriptOnce) {
  write({{"l", "/a", "m", 1, 1},
         {"l", "/a", "n", 1, 1},
         {"l", "/a", "m", 2, 1},
         {"l", "/b", "m", 2, 1},
         {"box", "/a", "m", 2, 1}});
  // Five buckets but three transcripts: the path /a exists on both machines, so counting paths
  // alone would give 2.
  EXPECT_EQ(index_->overview({})->sessions, 3u);
  auto models = index_->by_model({});
  ASSERT_TRUE(models);
  ASSERT_EQ(models->size(), 2u);
  EXPECT_EQ(models->at(0).label, "m");
  EXPECT_EQ(models->at(0).sessions, 3u);
  EXPECT_EQ(models->at(0).turns, 4u);
  auto machines = index_->by_machine({});
  ASSERT_TRUE(machines);
  ASSERT_EQ(machines->size(), 2u);
  EXPECT_EQ(machines->at(0).label, "l");
  EXPECT_EQ(machines->at(0).sessions, 2u);
}

TEST_F(StatsTest, ModelsSortByTokensThenNameAndOnlySixAreKept) {
  write({{"l", "/a", "g", 0, 9},
         {"l", "/a", "b", 0, 5},
         {"l", "/a", "a", 0, 5},
         {"l", "/a", "ab", 0, 5},
         {"l", "/a", "c", 0, 1},
         {"l", "/a", "d", 0, 1},
         {"l", "/a", "e", 0, 1}});
  auto models = index_->by_model({});
  ASSERT_TRUE(models);
  std::vector<std::string> labels;
  for (const auto& g : *models) labels.push_back(g.label);
  // Three models tie at one token around the cut, so the label order must be settled before the
  // limit applies: c and d stay, e goes.
  EXPECT_EQ(labels, (std::vector<std::string>{"g", "a", "ab", "b", "c", "d"}));
}

TEST_F(StatsTest, ProjectsSplitTheirKeyAndAgentsKeepTheKnownKinds) {
  write({{"local", "/a", "m", 0, 3}}, Agent::Pi, "/home/a/app");
  write({{"box", "/b", "m", 0, 1}}, Agent::Pi, "/srv/x");
  auto projects = index_->by_project({});
  ASSERT_TRUE(projects);
  ASSERT_EQ(projects->size(), 2u);
  EXPECT_EQ(projects->at(0).machine, "local");
  EXPECT_EQ(projects->at(0).label, "/home/a/app");
  EXPECT_EQ(projects->at(1).machine, "box");
  EXPECT_EQ(projects->at(1).label, "/srv/x");

  // Usage whose session row is gone drops out of the joined breakdowns only.
  ASSERT_TRUE(index_->connection().exec(
      "INSERT INTO usage VALUES ('local', '/orphan', 0, 'm', 50, 0, 0, 0, 1, 0, 0)"));
  ASSERT_TRUE(index_->connection().exec("UPDATE sessions SET agent = 'codex' WHERE path = '/b'"));
  auto agents = index_->by_agent({});
  ASSERT_TRUE(agents);
  // The orphan has no session to join and /b is now an unlisted kind, which leaves the 3 tokens of
  // /a.
  ASSERT_EQ(agents->size(), 1u);
  EXPECT_EQ(agents->at(0).label, "pi");
  EXPECT_EQ(agents->at(0).input, 3u);
  EXPECT_EQ(agents->at(0).sessions, 1u);
  // The model breakdown reads usage without the join: 3 + 1 + 50 = 54.
  EXPECT_EQ(index_->by_model({})->at(0).input, 54u);
}

}  // namespace
}  // namespace korvo_index::stats
