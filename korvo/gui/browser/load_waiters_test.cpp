// Replies that reach real `korvo ctl` clients through the control socket: load waiters, script
// calls and asks kept by a tab, answered or dropped when the tab is cleared.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/ctl/client.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/test_host.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/keeping_host_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser {
namespace {

using namespace std::chrono_literals;
using testing::KeepingHost;

// What `korvo ctl` prints for a reply: its output, or the refusal it reports.
std::string printed(const std::expected<ctl::Reply, cli::Failure>& sent) {
  // The prefix keeps a failed exchange apart from a refusal that the window sent back, which is
  // printed as its bare text.
  if (!sent) return "failed: " + sent.error().display();
  auto out = ctl::output_of(*sent);
  return out ? *out : out.error().display();
}

// Each `send` is followed by `next_slot` before the next request goes out. Requests come from
// separate threads, so sending them together could pair a slot with the wrong one.
TEST(BrowserTabClearOverCtl, WaitersHearTheTabWasClosedAndAnAskIsDropped) {
  KeepingHost window;
  ASSERT_EQ(window.host.error(), "");
  BrowserTab tab;

  auto loading = window.send(ctl::cmd::BrowserOpen{.url = "https://a.b", .wait = true});
  tab.inspect->wait_for_load(window.next_slot(), 1);
  auto calling = window.send(ctl::cmd::BrowserPage{.op = ctl::op::Snapshot{}});
  tab.inspect->register_call(window.next_slot());
  auto asking = window.send(ctl::cmd::BrowserBorrow{.tab = 1, .reason = "look"});
  // The ask's list becomes the holder of this slot. Clearing the tab lets it go without an answer,
  // so the client hears that the request was dropped, while the two slots held by `inspect` are
  // answered.
  tab.ask = PermissionAsk{.reason = "look", .waiters = {window.next_slot()}};

  tab.clear();

  EXPECT_EQ(printed(loading.get()), "the tab was closed");
  EXPECT_EQ(printed(calling.get()), "the tab was closed");
  EXPECT_EQ(printed(asking.get()), "the window dropped the request");
}

TEST(LoadWaitersOverCtl, ALoadAnswersEveryWaiterWithTheTitle) {
  KeepingHost window;
  ASSERT_EQ(window.host.error(), "");
  InspectState state;
  // Set before the load is answered, because the title is copied at that moment.
  state.set_title("Docs");
  auto first = window.send(ctl::cmd::BrowserOpen{.url = "https://a.b", .wait = true});
  // The 2 given here comes back as `tab` in the reply.
  state.wait_for_load(window.next_slot(), 2);
  EXPECT_TRUE(state.is_loading());
  state.answer_load_waiters("https://a.b/");
  EXPECT_FALSE(state.is_loading());
  EXPECT_EQ(printed(first.get()),
            "{\n  \"url\": \"https://a.b/\",\n  \"title\": \"Docs\",\n  \"loading\": false,\n"
            "  \"tab\": 2\n}\n");
}

// The handler thread registers waiters while this thread, as the UI thread, answers and resets.
TEST(LoadWaitersOverCtl, EightClientsEachGetOneReplyWhileLoadsAndResetsInterleave) {
  korvo_testing::TempDir dir;
  const auto socket = dir.path() / "korvo.sock";
  auto state = std::make_shared<InspectState>();
  ctl::TestHost host(socket);
  ASSERT_EQ(host.error(), "");
  std::atomic<std::uint32_t> next_tab = 1;
  host.set_handler([state, &next_tab](const ctl::Request&,
                                      std::shared_ptr<ctl::ReplySlot> slot) -> ctl::HandlerOutcome {
    // Runs on the host's side while the test thread answers and resets, so both contend for the
    // state's lock. The atomic counter gives each request its own tab number.
    state->wait_for_load(std::move(slot), next_tab.fetch_add(1));
    return std::nullopt;
  });

  constexpr int kClients = 8;
  std::atomic<int> done = 0;
  std::vector<std::future<std::string>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::async(std::launch::async, [&] {
      // The timeout bounds the whole test: a client whose reply got lost still counts as done
      // after 20 seconds. Its output then starts with "failed: " and the check at the end catches
      // it.
      auto sent = ctl::send_request(socket, ctl::cmd::BrowserOpen{.url = "https://a.b"}, 20s);
      done.fetch_add(1);
      return printed(sent);
    }));
  }
  // Loops until all eight clients are done, because a waiter may register just after any given
  // round and needs a later one. Even rounds finish a load and odd rounds reset the state.
  for (int round = 0; done.load() < kClients; ++round) {
    if (round % 2 == 0) {
      state->answer_load_waiters("https://a.b/");
    } else {
      state->reset();
    }
    std::this_thread::sleep_for(1ms);
  }
  for (auto& client : clients) {
    const std::string out = client.get();
    SCOPED_TRACE(out);
    // Timing decides which kind of round reaches a client, so both outcomes are accepted; a
    // timeout or a dropped request is not.
    EXPECT_TRUE(out == "the tab was closed" || out.starts_with("{\n  \"url\": \"https://a.b/\""));
  }
}

}  // namespace
}  // namespace korvo::gui::browser
