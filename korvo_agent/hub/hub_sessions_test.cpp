// Tests of "hub.sessions" over a fixture home with Claude and Pi sessions, titled and untitled,
// on this computer and on the saved machine whose stand-in ssh shows the same home: the
// listing, its limits, the working-directory lookup and the search with and without an index.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_index/scan_test_fixture.h"
#include "korvo_index/store.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
namespace fixture = korvo_index::testing;
using korvo_testing::write_file;
using testing_support::failure_of;
using testing_support::HostNet;

constexpr long kT = 1767600000;
const std::string kIdA = "aaaa1111-0000-4000-8000-000000000001";
const std::string kIdB = "bbbb2222-0000-4000-8000-000000000002";
const std::string kIdC = "cccc3333-0000-4000-8000-000000000003";

// A Claude prompt on a branch of its own.
std::string claude_prompt(std::string_view text, std::string_view branch) {
  return fmt::format(
      R"({{"type":"user","cwd":"/w","gitBranch":"{}","timestamp":"2026-01-05T10:00:00.000Z","message":{{"role":"user","content":"{}"}}}})",
      branch, text);
}

// A Claude user line that carries the working directory but no prompt text: no title.
std::string claude_tool_result_only() {
  return R"({"type":"user","cwd":"/w","gitBranch":"main","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"ok"}]}})";
}

fs::path write_at(const fs::path& path, const std::vector<std::string>& lines, long mtime) {
  write_file(path, fixture::lines(lines));
  fixture::set_mtime(path, mtime);
  return path;
}

// Claude in /w: A titled by its ai-title on branch feature/oauth-flow, B titled by its prompt on
// main, C untitled and the newest. Pi in /p: D (its id in its file name), E (its id only inside
// the file), F untitled and the newest of all, `fillers` titled ones older than E, and G older
// than every other.
struct SessionsHome {
  fs::path a, b, c, d, e, f, g;

  SessionsHome(const fs::path& home, int fillers) {
    const fs::path claude = home / ".claude/projects/-w";
    const fs::path pi = home / ".pi/agent/sessions/--p--";
    a = write_at(claude / (kIdA + ".jsonl"),
                 {claude_prompt("Start the work", "feature/oauth-flow"),
                  fixture::claude_ai_title("fix the login page layout")},
                 kT + 10);
    b = write_at(claude / (kIdB + ".jsonl"), {claude_prompt("Tidy the README", "main")}, kT + 9);
    c = write_at(claude / (kIdC + ".jsonl"), {claude_tool_result_only()}, kT + 11);
    d = write_at(pi / "2026-01-06T08-00-00-000Z_5a6b.jsonl",
                 {fixture::pi_session("5a6b", "/p"), fixture::pi_user("Add a cache")}, kT + 8);
    e = write_at(
        pi / "2026-01-07T00-00-00-000Z_other.jsonl",
        {fixture::pi_session("hidden-id-77", "/p"), fixture::pi_user("Refactor the parser")},
        kT + 7);
    f = write_at(pi / "2026-01-08T00-00-00-000Z_f00d.jsonl", {fixture::pi_session("f00d", "/p")},
                 kT + 12);
    for (int i = 0; i < fillers; ++i) {
      write_at(pi / fmt::format("fill-{:03}.jsonl", i),
               {fixture::pi_session(fmt::format("fill{}", i), "/p"),
                fixture::pi_user(fmt::format("filler {}", i))},
               kT - 1 - i);
    }
    g = write_at(pi / "2025-01-01T00-00-00-000Z_ancient.jsonl",
                 {fixture::pi_session("old-id-99", "/p"), fixture::pi_user("Ancient work")},
                 kT - 1000);
  }
};

Json sessions_request(const Json& params, std::string_view machine = "local") {
  return Json{{"id", 1}, {"method", "hub.sessions"}, {"params", params}, {"machine", machine}};
}

// The session ids of a reply, or its error.
std::string ids_of(const Json& reply) {
  if (!reply.contains("result")) return reply.dump();
  std::string ids;
  for (const Json& s : reply["result"]["sessions"])
    ids += (ids.empty() ? "" : " ") + s["session_id"].get<std::string>();
  return ids;
}

TEST(HubSessions, ListsOnlyTitledSessionsOfBothAgentsNewestFirst) {
  HostNet h;
  const SessionsHome s(h.home(), 0);
  const Json all = h.ask(sessions_request(Json::object()).dump());
  EXPECT_EQ(ids_of(all), kIdA + " " + kIdB + " 5a6b hidden-id-77 old-id-99");
  EXPECT_EQ(all["result"]["sessions"][0].dump(), Json({{"agent", "claude"},
                                                       {"session_id", kIdA},
                                                       {"title", "fix the login page layout"},
                                                       {"cwd", "/w"},
                                                       {"branch", "feature/oauth-flow"},
                                                       {"started", 1767607200},
                                                       {"updated", kT + 10},
                                                       {"path", s.a.string()},
                                                       {"size", fs::file_size(s.a)}})
                                                     .dump());

  const struct {
    Json params;
    std::string ids;
  } kCases[] = {
      {{{"agent", "claude"}}, kIdA + " " + kIdB},
      {{{"agent", " pi "}}, "5a6b hidden-id-77 old-id-99"},
      {{{"agent", ""}}, ids_of(all)},
      {{{"agent", 7}}, ids_of(all)},
      {{{"agent", "pi"}, {"cwd", "   "}}, "5a6b hidden-id-77 old-id-99"},
      {{{"agent", "codex"}},
       failure_of("unsupported", "no transcripts are read for `codex`").dump()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.params.dump());
    const Json reply = h.ask(sessions_request(c.params).dump());
    EXPECT_EQ(reply.contains("error") ? reply["error"].dump() : ids_of(reply), c.ids);
  }
}

TEST(HubSessions, TheSavedMachineAnswersFromTheSameHomeWithTheSameRows) {
  HostNet h;
  SessionsHome s(h.home(), 0);
  for (const Json& params : {Json::object(), Json{{"agent", "pi"}, {"limit", 2}},
                             Json{{"agent", "claude"}, {"cwd", "/w/"}}, Json{{"query", "cache"}}}) {
    SCOPED_TRACE(params.dump());
    const Json here = h.ask(sessions_request(params).dump());
    ASSERT_TRUE(here.contains("result")) << here.dump();
    EXPECT_FALSE(here["result"]["sessions"].empty());
    EXPECT_EQ(h.ask(sessions_request(params, "beta").dump()), here);
  }
  EXPECT_FALSE(h.ssh_runs().empty());
}

TEST(HubSessions, LimitsAreRaisedCappedOrLeftAtThirty) {
  HostNet h;
  SessionsHome s(h.home(), 110);
  const struct {
    Json limit;
    std::size_t count;
  } kCases[] = {{0, 1}, {1000, 100}, {-3, 30}, {2.5, 30}, {"7", 30}, {7, 7}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limit.dump());
    const Json reply = h.ask(sessions_request({{"limit", c.limit}}).dump());
    EXPECT_EQ(reply["result"]["sessions"].size(), c.count);
  }
}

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
