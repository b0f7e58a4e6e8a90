// Tests of the heard set and its waker when many requests are served at once.
#include "korvo_client/tolka/peer/presence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvo_client::tolka::peer {
namespace {

TEST(Presence, EveryFreshHearingWakesOnceAndIsTakenOnceWhileServedAtOnce) {
  Presence presence;
  std::atomic<int> wakes = 0;
  presence.set_waker([&] { ++wakes; });
  constexpr int kThreads = 4;
  constexpr int kRounds = 400;
  std::atomic<bool> hearing = true;
  std::vector<std::string> taken;
  std::thread taker([&] {
    while (hearing.load()) {
      for (auto& id : presence.take()) taken.push_back(std::move(id));
      presence.set_waker([&] { ++wakes; });  // a GUI that installs its waker again
    }
  });
  std::vector<std::thread> servers;
  for (int t = 0; t < kThreads; ++t) {
    servers.emplace_back([&presence, t] {
      for (int i = 0; i < kRounds; ++i)
        presence.hear("id" + std::to_string((t * kRounds + i) % 50));
    });
  }
  for (auto& s : servers) s.join();
  hearing = false;
  taker.join();
  for (auto& id : presence.take()) taken.push_back(std::move(id));

  // Each ID comes out of a take once per time it went in fresh, and woke the waker that time.
  EXPECT_EQ(static_cast<int>(taken.size()), wakes.load());
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), 50u);
}

}  // namespace
}  // namespace korvo_client::tolka::peer
