// Tests of "hub.sessions" over the same fixture home (sessions_test_support.h): the
// working-directory lookup, the search with and without an index, and the home it needs.
#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_agent/hub/sessions_test_support.h"
#include "korvo_index/store.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using testing_support::failure_of;
using testing_support::HostNet;
using testing_support::ids_of;
using testing_support::kIdA;
using testing_support::kIdB;
using testing_support::kIdC;
using testing_support::kT;
using testing_support::sessions_request;
using testing_support::SessionsHome;

TEST(HubSessions, AWorkingDirectoryWithAnAgentPicksOneSession) {
  HostNet h;
  SessionsHome s(h.home(), 110);
  const struct {
    Json params;
    std::string ids;
  } kCases[] = {
      // Untitled sessions count here: C is the newest in /w.
      {{{"agent", "claude"}, {"cwd", "/w/"}}, kIdC},
      {{{"agent", "claude"}, {"cwd", "/w/../w"}}, ""},
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "Fix the login-page!"}}, kIdA},
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "the README, tidy"}, {"strict", true}}, ""},
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "tidy the readme"}, {"strict", true}}, kIdB},
      // Three bytes are too few to choose by.
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "Fix"}}, kIdC},
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "Fix"}, {"strict", true}}, ""},
      {{{"agent", "claude"}, {"cwd", "/w"}, {"title", "Fix"}, {"strict", "yes"}}, kIdC},
      {{{"agent", "pi"}, {"cwd", "/p"}, {"session", "5a6b"}}, "5a6b"},
      {{{"agent", "pi"}, {"cwd", "/elsewhere"}, {"session", "hidden-id-77"}}, "hidden-id-77"},
      {{{"agent", "pi"}, {"cwd", "/p"}, {"session", "old-id-99"}}, ""},
      // The query is not used once a working directory and an agent are given.
      {{{"agent", "pi"}, {"cwd", "/p"}, {"query", "cache"}}, "f00d"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.params.dump());
    EXPECT_EQ(ids_of(h.ask(sessions_request(c.params).dump())), c.ids);
  }

  // Without an agent, a working directory and a query give the plain listing.
  const Json plain = h.ask(sessions_request({{"cwd", "/w"}, {"query", "oauth"}}).dump());
  ASSERT_EQ(plain["result"]["sessions"].size(), 30u);
  EXPECT_EQ(plain["result"]["sessions"][1]["session_id"], kIdB);
}

korvo_index::IndexedSession row(std::string machine, std::string path, std::string id,
                                std::string title, long updated) {
  korvo_index::IndexedSession session;
  session.machine = std::move(machine);
  session.path = std::move(path);
  session.session_id = std::move(id);
  session.title = std::move(title);
  session.cwd = "/w";
  session.updated = updated;
  return session;
}

TEST(HubSessions, TheSearchMergesTheIndexWithTheWordMatchAndOpensNoMissingIndex) {
  HostNet h;
  SessionsHome s(h.home(), 0);
  const struct {
    std::string query;
    std::string ids;
  } kWithoutIndex[] = {
      {"oauth", kIdA},  // only in A's branch
      {"LOGIN  Oauth", kIdA}, {"main", kIdB}, {"pi cache", "5a6b"}, {"nothing-matches", ""},
  };
  for (const auto& c : kWithoutIndex) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ids_of(h.ask(sessions_request({{"query", c.query}}).dump())), c.ids);
  }
  EXPECT_FALSE(fs::exists(h.home() / ".korvo"));

  {
    auto index = korvo_index::Index::open(h.home() / ".korvo" / "index.db");
    ASSERT_TRUE(index) << index.error().message();
    ASSERT_TRUE(index->upsert_with_usage({
        // A as the index last saw it: found there, and on disk again, but listed once.
        {row("local", s.a.string(), kIdA, "fix the oauth login", kT + 10), {}},
        {row("local", "/gone/.claude/projects/x/y.jsonl", "archived", "oauth archive", kT + 20),
         {}},
        {row("beta", "/gone/.claude/projects/x/z.jsonl", "remote-only", "oauth on beta", kT + 30),
         {}},
    }));
  }
  EXPECT_EQ(ids_of(h.ask(sessions_request({{"query", "oauth"}}).dump())), "archived " + kIdA);
  EXPECT_EQ(ids_of(h.ask(sessions_request({{"query", "oauth"}}, "beta").dump())),
            "remote-only " + kIdA);
  EXPECT_EQ(ids_of(h.ask(sessions_request({{"query", "oauth"}, {"limit", 1}}).dump())), "archived");
}

TEST(HubSessions, ThisComputerNeedsAHomeAndTheSavedMachineDoesNot) {
  HostNet h{{.home_set = false}};
  SessionsHome s(h.home(), 0);
  for (const char* method : {"hub.sessions", "hub.transcript"}) {
    SCOPED_TRACE(method);
    const Json request{{"id", 1}, {"method", method}, {"params", {{"path", s.a.string()}}}};
    EXPECT_EQ(HostNet::error_of(h.ask(request.dump())),
              failure_of("unavailable", "no home directory"));
  }
  EXPECT_EQ(ids_of(h.ask(sessions_request({{"agent", "claude"}}, "beta").dump())),
            kIdA + " " + kIdB);
}

}  // namespace
}  // namespace korvo_agent::hub
