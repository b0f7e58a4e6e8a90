// Tests of "hub.sessions" over a fixture home with Claude and Pi sessions, titled and untitled
// (sessions_test_support.h), on this computer and on the saved machine whose stand-in ssh shows
// the same home: the listing and its limits.
#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_agent/hub/sessions_test_support.h"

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

TEST(HubSessions, ListsOnlyTitledSessionsOfBothAgentsNewestFirst) {
  HostNet h;
  const SessionsHome s(h.home(), 0);
  // Nothing is filtered or limited here, and `all` also serves further down as the expected
  // listing for rows whose agent value is ignored.
  const Json all = h.ask(sessions_request(Json::object()).dump());
  // C exists in the home but is missing here because it has no title, although a lookup by working
  // directory and agent does find it.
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

  // An agent name is trimmed before it is matched, while an empty or non-string one filters
  // nothing and a blank `cwd` starts no directory lookup. `ids` holds either the expected ids or,
  // for an unknown agent, the dumped error.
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
    // Two empty listings would also be equal, so the comparison below proves something only if
    // rows came back.
    EXPECT_FALSE(here["result"]["sessions"].empty());
    // The whole reply is compared, so paths, sizes and times must match too, not just the ids.
    EXPECT_EQ(h.ask(sessions_request(params, "beta").dump()), here);
  }
  EXPECT_FALSE(h.ssh_runs().empty());
}

TEST(HubSessions, LimitsAreRaisedCappedOrLeftAtThirty) {
  HostNet h;
  SessionsHome s(h.home(), 110);
  // Zero is raised to 1 and 1000 is cut to 100, while a negative number, a fraction or a string
  // counts as no limit and gives 30. The home needs at least 100 titled sessions, or the 1000 row
  // would measure the fixture instead of the cap.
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

}  // namespace
}  // namespace korvo_agent::hub
