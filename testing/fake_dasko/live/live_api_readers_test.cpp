// testing/fake_dasko/live/live_api_readers_test.cpp — every answer of the live daemon, read back
// through the client library's own readers: the live daemon runs in the test on a demo home
// (with /bin/sh in its panes and the demo's stand-in agent), and one table (live_api_readers.h)
// walks the methods a window asks. The table must name every method the daemon answers, so that
// a new one cannot go unread.
#include <algorithm>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/json.h"
#include "korvo_client/uhp.h"
#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/live_api_readers.h"
#include "testing/fake_dasko/live/live_test_support.h"

namespace korvo_testing::fake_dasko::live {

namespace control = korvo_client::control;
using korvo_client::Json;

std::vector<control::Tab> tabs_of(Walk& w) {
  auto tabs = control::tabs(w.client);
  EXPECT_TRUE(tabs) << tabs.error().message();
  return tabs ? *tabs : std::vector<control::Tab>{};
}

control::AgentInfo agent_named(Walk& w, std::string_view name) {
  const auto agents = control::agents(w.client).value_or(std::vector<control::AgentInfo>{});
  const auto it = std::ranges::find(agents, name, &control::AgentInfo::name);
  return it == agents.end() ? control::AgentInfo{} : *it;
}

std::string focused(Walk& w) {
  auto pane = control::focused_pane(w.client);
  EXPECT_TRUE(pane) << pane.error().message();
  return pane.value_or("");
}

namespace {

const std::vector<ReaderRow>& rows() {
  static const std::vector<ReaderRow> kRows = [] {
    std::vector<ReaderRow> all = layout_rows();
    std::ranges::move(agent_rows(), std::back_inserter(all));
    std::ranges::move(change_rows(), std::back_inserter(all));
    return all;
  }();
  return kRows;
}

TEST(LiveApiReaders, EveryAnswerReadsBackThroughTheClientLibrary) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  Walk walk{control::ControlClient::connect(daemon.api_path()), daemon.demo(), daemon.api_path()};
  for (const ReaderRow& row : rows()) {
    SCOPED_TRACE(row.methods.front());
    row.check(walk);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(LiveApiReaders, TheTableNamesEveryMethodTheDaemonAnswers) {
  std::set<std::string> named;
  for (const ReaderRow& row : rows()) named.insert(row.methods.begin(), row.methods.end());
  for (const auto& [method, handler] : live_methods()) {
    EXPECT_TRUE(named.contains(method)) << method << " is answered but never read back";
  }
  EXPECT_TRUE(named.contains("terminal.backend.observe"));
}

TEST(LiveApiReaders, EventsStreamAfterTheSequenceTheClientSaw) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  korvo_client::uhp::UhpClient uhp{std::nullopt,
                                   control::Endpoint(control::UnixEndpoint{daemon.api_path()}), 0};
  // From the first event: a stream "from now on" starts when the daemon reads the request,
  // which may come after the rename below.
  auto events = uhp.subscribe_after(0);
  ASSERT_TRUE(events) << events.error().message();
  control::ControlClient client = control::ControlClient::connect(daemon.api_path());
  ASSERT_TRUE(control::rename_tab(client, 1, "renamed"));
  // The demo's agent reports its status on its own time; its events may come first.
  auto event = events->next_event();
  for (int skipped = 0; event && *event && (*event)->event != "tab.renamed" && skipped < 200;
       ++skipped) {
    event = events->next_event();
  }
  ASSERT_TRUE(event && *event) << (event ? "stream ended" : event.error().message());
  EXPECT_EQ((*event)->event, "tab.renamed");
  EXPECT_EQ((*event)->data["tab"], "1");
  // A client that saw that event and comes back gets only what followed.
  ASSERT_TRUE(control::rename_tab(client, 2, "again"));
  auto resumed = uhp.subscribe_after((*event)->sequence);
  ASSERT_TRUE(resumed);
  auto next = resumed->next_event();
  ASSERT_TRUE(next && *next);
  EXPECT_EQ((*next)->sequence, (*event)->sequence + 1);
}

TEST(LiveApiReaders, AnUnknownMethodGetsTheApisErrorAndIsLogged) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  control::ControlClient client = control::ControlClient::connect(daemon.api_path());
  auto answer = client.request("pane.teleport", Json::object());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message(),
            "control API error: unknown_method: unknown method pane.teleport");
  auto bad = client.request("tab.focus", Json{{"tab", 3}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "control API error: bad_request: `tab` must be a text");
  EXPECT_NE(daemon.log_text().find("unknown method pane.teleport"), std::string::npos);
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
