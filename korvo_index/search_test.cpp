/*
 * Runs the word search and the session lookup against a real index file, filled anew for each test
 * with the same seventeen rows. Many rows are near misses of one another, such as a percent sign
 * against a digit or a filled title against an empty one, so a wildcard that slips through brings
 * in an extra path. Results come newest first, so the updated numbers decide the order of the
 * expected lists. The statement test needs no database and checks the SQL text and its parameters
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "korvo_index/store.h"
#include "testing/temp_dir.h"

namespace korvo_index::store {
namespace {

using korvo_testing::TempDir;

// Filled by position in SetUp, so the order of the fields matters. A row that leaves session_id
// empty gets one made from its path.
struct Row {
  std::string path, title, branch, cwd;
  Agent agent = Agent::Claude;
  std::int64_t updated = 0;
  std::string machine = "local";
  std::string session_id = "";
};

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Index::open(dir_.path() / "index.db");
    ASSERT_TRUE(opened) << opened.error().message();
    index_.emplace(std::move(*opened));
    const Row kRows[] = {
        {"/1", "Fix the login page", "main", "/home/a/web", Agent::Claude, 10},
        {"/2", "fix", "login-form", "/home/a/web", Agent::Claude, 20},
        {"/3", "fix", "main", "/home/a/web", Agent::Claude, 30},
        {"/4", "reached 50% of the plan", "", "/w", Agent::Claude, 40},
        {"/5", "reached 500 tests", "", "/w", Agent::Claude, 50},
        {"/6", "rename a-b", "", "/w", Agent::Claude, 60},
        {"/7", "rename axb", "", "/w", Agent::Claude, 70},
        {"/8", "rename a_b", "", "/w", Agent::Claude, 80},
        {"/9", "a pi session", "", "/w", Agent::Pi, 90, "box"},
        {"/10", "quiet", "", "/w", Agent::Pi, 100},
        {"/11", "EPIC work", "", "/w", Agent::Claude, 110},
        {"/12", "", "pi-branch", "/w", Agent::Pi, 120},  // untitled: never found
        {"/13", "back\\slash", "", "/w", Agent::Claude, 130},
        {"/14", "older with id", "", "/home/a/app", Agent::Claude, 5, "local", "sess-1"},
        {"/15", "newer in dir", "", "/home/a/app", Agent::Claude, 140},
        {"/16", "", "", "/home/a/app", Agent::Claude, 150},
        {"/17", "über", "", "/w", Agent::Claude, 160},
    };
    std::vector<SessionWithUsage> items;
    for (const auto& r : kRows) {
      IndexedSession s;
      s.machine = r.machine;
      s.path = r.path;
      s.agent = r.agent;
      // Path "/13" gets the id "id13", which the search for "id13" relies on.
      s.session_id = r.session_id.empty() ? "id" + r.path.substr(1) : r.session_id;
      s.cwd = r.cwd;
      s.title = r.title;
      s.branch = r.branch;
      s.started = 1;
      s.updated = r.updated;
      s.size = 3;
      items.push_back({s, {}});
    }
    ASSERT_TRUE(index_->upsert_with_usage(items));
  }

  std::vector<std::string> paths(std::string_view text, SearchFilter filter = {},
                                 std::uint64_t limit = 200) {
    auto found = index_->search(text, filter, limit);
    EXPECT_TRUE(found) << found.error().message();
    std::vector<std::string> out;
    if (found) {
      for (const auto& s : *found) out.push_back(s.path);
    }
    return out;
  }

  // Declared before index_ and so destroyed after it: the index is closed while its folder object
  // still exists.
  TempDir dir_;
  std::optional<Index> index_;
};

using Paths = std::vector<std::string>;

// "fix login" finds /2 although its title is only "fix", because the branch login-form supplies
// the second word. /3 has no "login" in any column and stays out.
TEST_F(SearchTest, EveryWordMustMatchSomeColumnAndTypedCharactersMatchLiterally) {
  const struct {
    std::string_view text;
    Paths paths;
  } kCases[] = {
      {"fix login", {"/2", "/1"}},
      {"  FIX\u3000\tlogin  ", {"/2", "/1"}},
      {"50%", {"/4"}},
      {"a_b", {"/8"}},
      {"back\\slash", {"/13"}},
      {"pi", {"/11", "/10", "/9"}},  // the agent text, or "pi" in any letter case ("EPIC")
      {"id13", {"/13"}},
      {"sess-1", {"/14"}},
      {"ÜBER", {}},  // only ASCII letters are case-blind
      {"über", {"/17"}},
      {"nothing-like-this", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(paths(c.text), c.paths);
  }
}

TEST_F(SearchTest, FiltersAndLimitsNarrowTheNewestFirstList) {
  // /16 is the second newest row, but having no title it does not use up one of the three places.
  EXPECT_EQ(paths("", {}, 3), (Paths{"/17", "/15", "/13"}));
  EXPECT_EQ(paths("", {}, 0), Paths{});
  EXPECT_EQ(paths("", {}).size(), 15u);  // every titled session
  EXPECT_EQ(paths("", {.machine = "box", .agent = std::nullopt}), (Paths{"/9"}));
  EXPECT_EQ(paths("", {.machine = std::nullopt, .agent = Agent::Pi}), (Paths{"/10", "/9"}));
  EXPECT_EQ(paths("pi", {.machine = "local", .agent = Agent::Pi}), (Paths{"/10"}));
}

TEST_F(SearchTest, ResultsCarryEveryField) {
  auto found = index_->search("older", {}, 10);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  IndexedSession want{"local", "/14", "sess-1", "/home/a/app", "older with id", "", Agent::Claude,
                      1,       5,     3};
  EXPECT_EQ(found->front(), want);
}

TEST_F(SearchTest, RowsOfAnUnknownAgentAreSkippedButCountTowardsTheLimit) {
  ASSERT_TRUE(index_->connection().exec("UPDATE sessions SET agent = 'codex' WHERE path = '/17'"));
  // /17 and /15 are the two newest titled rows. SQLite applies the limit before the unknown agent
  // is dropped, so one path is left and /13 does not move up.
  EXPECT_EQ(paths("", {}, 2), (Paths{"/15"}));
}

TEST(SearchStatement, NumbersTheFilterParametersBeforeTheWords) {
  auto st = search_statement("a b", {.machine = "box", .agent = Agent::Pi}, 7);
  EXPECT_EQ(st.params, (std::vector<std::string>{"box", "pi", "%a%", "%b%"}));
  // A word takes one number and uses it for all five columns, so two filters and two words need
  // just four parameters.
  EXPECT_NE(st.sql.find(" AND machine = ?1 AND agent = ?2 AND (title LIKE ?3 ESCAPE '\\' OR"),
            std::string::npos);
  EXPECT_NE(st.sql.find("session_id LIKE ?4 ESCAPE '\\') ORDER BY updated DESC LIMIT 7"),
            std::string::npos);
  EXPECT_EQ(like_pattern("5%_\\"), "%5\\%\\_\\\\%");
}

TEST_F(SearchTest, SessionForPrefersTheIdThenTheNewestTitledSessionOfTheDirectory) {
  auto path_of = [&](std::optional<std::string> id, std::string_view cwd,
                     Agent agent = Agent::Claude) -> std::string {
    auto found = index_->session_for("local", agent, id, cwd);
    EXPECT_TRUE(found);
    return found && *found ? (*found)->path : "";
  };
  // /14 was updated at 5 and /15 at 140, so only the higher rank of an id match puts /14 first.
  EXPECT_EQ(path_of("sess-1", "/home/a/app"), "/14");
  EXPECT_EQ(path_of(std::nullopt, "/home/a/app"), "/15");  // the untitled /16 is passed over
  EXPECT_EQ(path_of("", "/home/a/app"), "/15");
  EXPECT_EQ(path_of("unknown", "/home/a/app"), "/15");
  EXPECT_EQ(path_of("sess-1", "/elsewhere"), "/14");
  EXPECT_EQ(path_of(std::nullopt, "/home/a/app/"), "");  // no normalisation
  EXPECT_EQ(path_of(std::nullopt, ""), "");
  // Both sessions of this directory belong to Claude, and neither an id nor a directory matches
  // across agents.
  EXPECT_EQ(path_of("sess-1", "/home/a/app", Agent::Pi), "");
}

}  // namespace
}  // namespace korvo_index::store
