// The application's own agent feeds: endpoints from the machine list, rows, and status events
// with the attention set, against stand-in daemons that answer agent.list.
#include "korvo/gui/notices/app_endpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvo/gui/notices/agent_list_daemon_test_support.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
namespace control = korvo_client::control;
using testing::AgentDaemon;

// The destination is made up from the id and is never connected to, because the fixture's feed
// starter ignores the endpoint it receives.
korvo_client::machines::MachineInfo machine(std::string id, std::string label, bool enabled) {
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.label = std::move(label);
  m.enabled = enabled;
  m.destination = "bob@" + m.id;
  m.remote_binary = "/usr/bin/dasko";
  return m;
}

struct Endpoints {
  Endpoints() {
    local.set({{"%1", "idle"}});
    remote.set({{"%1", "idle"}});
    slot = std::make_shared<notices::MachineListSlot>();
    // The starter counts its calls and gives every machine a feed of the same remote daemon, so a
    // test can tell how many machines were accepted without using SSH.
    endpoints = std::make_unique<notices::AppEndpoints>(
        notices::AppEndpoint{local.feed(), "local", "Local", {}}, slot, [this](control::Endpoint) {
          ++remote_feeds;
          return remote.feed();
        });
  }
  // Polls until `done` holds for the rows, or 20 s (a loaded machine).
  template <class Done>
  std::vector<AgentRow> poll_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::vector<AgentRow> rows;
    do {
      // Each round polls and then takes the events, so when the condition is checked, events and
      // the attention set already reflect the rows being examined. The loop body runs at least
      // once, even if the deadline has passed.
      rows = endpoints->poll({0.5f, 0.5f, 0.5f}, std::chrono::steady_clock::now());
      auto taken = endpoints->take_status_events();
      events.insert(events.end(), taken.begin(), taken.end());
      if (done(rows)) return rows;
      std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "condition not reached";
    return rows;
  }

  // Both daemons are declared before endpoints and so outlive it: the feeds are gone before the
  // sockets they read from.
  AgentDaemon local;
  AgentDaemon remote;
  std::shared_ptr<notices::MachineListSlot> slot;
  int remote_feeds = 0;
  std::unique_ptr<notices::AppEndpoints> endpoints;
  std::vector<AgentStatusEvent> events;
};

// The returned function keeps a view of the endpoint name, not a copy. The callers pass string
// literals, which outlive it.
auto status_of(std::string_view endpoint) {
  return [endpoint](const std::vector<AgentRow>& rows, std::string_view status) {
    for (const AgentRow& row : rows) {
      if (row.endpoint_key == endpoint && row.status == status) return true;
    }
    return false;
  };
}

TEST(AppEndpoints, EnabledSavedMachinesOtherThanLocalGetAFeedLabelledByLabelOrId) {
  Endpoints e;
  {
    std::lock_guard lock(e.slot->mu);
    // One entry per rule: "local" is enabled and is skipped for its id alone, "off" is skipped
    // because it is disabled, and "m1" is the one machine that gets a feed. With this computer's
    // agent that makes two rows.
    e.slot->machines = {machine("local", "Here", true), machine("off", "", false),
                        machine("m1", "", true)};
  }
  const auto rows = e.poll_until([](const auto& rows) { return rows.size() == 2; });
  EXPECT_EQ(e.remote_feeds, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].endpoint_key, "local");
  EXPECT_EQ(rows[0].caption, "Local");
  EXPECT_EQ(rows[0].path, "web") << "a local agent's folder by its last component";
  EXPECT_EQ(rows[1].endpoint_key, "m1");
  EXPECT_EQ(rows[1].caption, "m1") << "no label: the id";
  // Both daemons report the same folder, "/src/web/". A remote path is passed on untouched,
  // trailing slash included, while the local one is shortened to "web".
  EXPECT_EQ(rows[1].path, "/src/web/");
}

TEST(AppEndpoints, BlockedAgentsEnterTheAttentionSetAndLeaveItWhenClearedOrGone) {
  Endpoints e;
  {
    std::lock_guard lock(e.slot->mu);
    e.slot->machines = {machine("m1", "Build", true)};
  }
  (void)e.poll_until([](const auto& rows) { return rows.size() == 2; });
  EXPECT_TRUE(e.events.empty()) << "first lists make nothing due";

  // The wait for two rows has to come before this change. An agent that is already blocked in an
  // endpoint's first list makes no event, and the test would then wait for events that never come.
  e.local.set({{"%1", "blocked"}});
  e.remote.set({{"%1", "blocked"}});
  (void)e.poll_until([](const auto& rows) {
    return status_of("local")(rows, "blocked") && status_of("m1")(rows, "blocked");
  });
  ASSERT_EQ(e.events.size(), 2u);
  // The two feeds run independently, so either blocked event may arrive first.
  std::vector<std::string> ids{e.events[0].notification_id, e.events[1].notification_id};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"korvo-blocked-local-%1", "korvo-blocked-m1-%1"}));
  EXPECT_EQ(e.endpoints->attention_count(), 2u);

  e.local.set({{"%1", "working"}});
  (void)e.poll_until([](const auto& rows) { return status_of("local")(rows, "working"); });
  // The fixture gathers events over all polls: two blocked ones from before plus this cleared one.
  ASSERT_EQ(e.events.size(), 3u);
  EXPECT_EQ(e.events[2].kind, AgentStatusEvent::Kind::Cleared);
  EXPECT_EQ(e.endpoints->attention_count(), 1u);

  // An empty list takes the other way out of the attention set: no event is made, and
  // drop_missing() removes the entry when the new list is polled.
  e.remote.set({});
  (void)e.poll_until([](const auto& rows) { return rows.size() == 1; });
  EXPECT_EQ(e.events.size(), 3u) << "a vanished agent is forgotten without an event";
  EXPECT_EQ(e.endpoints->attention_count(), 0u);
}

}  // namespace
}  // namespace korvo::gui
