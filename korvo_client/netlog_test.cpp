#include "korvo_client/netlog.h"

#include <array>
#include <limits>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

// The log is one store per process, shared with every other test in this program, so these tests
// fill it with entries of their own and compare counters by their growth.

namespace korvo_client::netlog {
namespace {

std::array<std::uint64_t, 4> all_counts() {
  return {call_counts(Kind::ChatPeer), call_counts(Kind::Ssh), call_counts(Kind::GitHub),
          call_counts(Kind::ReleaseCheck)};
}

TEST(Netlog, KeepsTheLast300EntriesNewestFirstAndCountsEveryOne) {
  const auto before = all_counts();
  for (int i = 0; i <= 300; ++i) note(Kind::Ssh, fmt::format("cap-{}", i), "host");

  EXPECT_EQ(call_counts(Kind::Ssh) - before[1], 301u);
  EXPECT_EQ(call_counts(Kind::ChatPeer), before[0]);
  EXPECT_EQ(call_counts(Kind::GitHub), before[2]);
  EXPECT_EQ(call_counts(Kind::ReleaseCheck), before[3]);

  // A maximum larger than the log gives all of it: entries 1 to 300, newest first.
  const auto all = recent(std::numeric_limits<std::size_t>::max());
  ASSERT_EQ(all.size(), kCapacity);
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i].label, fmt::format("cap-{}", 300 - i));
  }

  EXPECT_TRUE(recent(0).empty());
  const auto two = recent(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].label, "cap-300");
  EXPECT_EQ(two[1].label, "cap-299");
}

TEST(Netlog, CountsEachKindApart) {
  const auto before = all_counts();
  const struct {
    Kind kind;
    int calls;
  } kCases[] = {{Kind::ChatPeer, 1}, {Kind::Ssh, 2}, {Kind::GitHub, 3}, {Kind::ReleaseCheck, 4}};
  for (const auto& c : kCases) {
    for (int i = 0; i < c.calls; ++i) {
      record(c.kind, "call", "", std::chrono::steady_clock::now(), true);
    }
  }
  const auto after = all_counts();
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after[k] - before[k], static_cast<std::uint64_t>(kCases[k].calls));
  }
}

TEST(Netlog, NoteIsUntimedAndRecordTimesFromItsStart) {
  const auto t0 = std::chrono::steady_clock::now();
  note(Kind::Ssh, "uhp", "build-box");
  const auto t1 = std::chrono::steady_clock::now();
  const auto noted = recent(1);
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].label, "uhp");
  EXPECT_EQ(noted[0].detail, "build-box");
  EXPECT_EQ(noted[0].kind, Kind::Ssh);
  EXPECT_TRUE(noted[0].ok);
  EXPECT_FALSE(noted[0].took.has_value());
  EXPECT_GE(noted[0].started, t0);
  EXPECT_LE(noted[0].started, t1);

  const auto start = std::chrono::steady_clock::now() - std::chrono::seconds(2);
  record(Kind::GitHub, "pulls", "https://api.github.com", start, false);
  const auto timed = recent(1);
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].kind, Kind::GitHub);
  EXPECT_FALSE(timed[0].ok);
  EXPECT_EQ(timed[0].started, start);
  ASSERT_TRUE(timed[0].took.has_value());
  EXPECT_GE(*timed[0].took, std::chrono::seconds(2));
  EXPECT_LT(*timed[0].took, std::chrono::seconds(60));
}

TEST(Netlog, RecordStartingInTheFutureHasNoDuration) {
  const auto start = std::chrono::steady_clock::now() + std::chrono::hours(1);
  record(Kind::ReleaseCheck, "latest", "", start, true);
  const auto entries = recent(1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].label, "latest");
  EXPECT_EQ(entries[0].started, start);
  EXPECT_FALSE(entries[0].took.has_value());
}

TEST(Netlog, ConcurrentWritersLoseNoCountAndReadersSeeWholeEntries) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  const auto before = call_counts(Kind::ChatPeer);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) {
        note(Kind::ChatPeer, fmt::format("w{}", t), fmt::format("{}", i));
      }
    });
  }
  for (int round = 0; round < 50; ++round) {
    const auto entries = recent(kCapacity);
    EXPECT_LE(entries.size(), kCapacity);
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(call_counts(Kind::ChatPeer) - before,
            static_cast<std::uint64_t>(kThreads * kPerThread));
  // Each writer's entries stay in the order it added them.
  const auto entries = recent(kCapacity);
  ASSERT_EQ(entries.size(), kCapacity);
  std::array<int, kThreads> last_seen;
  last_seen.fill(kPerThread);
  for (const auto& e : entries) {
    const int writer = e.label[1] - '0';
    const int index = std::stoi(e.detail);
    EXPECT_LT(index, last_seen[writer]) << e.label;
    last_seen[writer] = index;
  }
}

}  // namespace
}  // namespace korvo_client::netlog
