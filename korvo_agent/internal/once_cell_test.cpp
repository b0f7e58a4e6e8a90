// Tests of the one-time cell: concurrent askers share one computation, a computation that gives
// nothing leaves the cell to the next asker, a waiter can give up, and the first value stays.
#include "korvo_agent/internal/once_cell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "korvo_client/channel.h"

namespace korvo_agent::internal {
namespace {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

TEST(OnceCell, ConcurrentAskersShareOneComputation) {
  OnceCell<std::string> cell;
  std::atomic<int> runs{0};
  std::vector<std::optional<std::string>> got(8);
  {
    std::vector<std::jthread> askers;
    for (auto& slot : got) {
      askers.emplace_back([&] {
        slot = cell.get_or_init([&] {
          ++runs;
          std::this_thread::sleep_for(50ms);
          return std::optional<std::string>("launched");
        });
      });
    }
  }
  EXPECT_EQ(runs, 1);
  for (const auto& value : got) EXPECT_EQ(value, "launched");
  EXPECT_EQ(cell.get(), "launched");
}

TEST(OnceCell, AComputationThatGivesNothingLeavesTheCellToTheNext) {
  OnceCell<int> cell;
  auto [entered_tx, entered_rx] = channel::unbounded<int>();
  auto [fail_tx, fail_rx] = channel::unbounded<int>();
  std::optional<int> first, second;
  std::jthread failing([&, entered = entered_tx] {
    first = cell.get_or_init([&] {
      (void)entered.send(1);
      (void)fail_rx.recv();
      return std::optional<int>();
    });
  });
  ASSERT_TRUE(entered_rx.recv_timeout(5s));
  std::jthread waiting([&] { second = cell.get_or_init([] { return std::optional(2); }); });
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fail_tx.send(1));
  failing.join();
  waiting.join();
  EXPECT_EQ(first, std::nullopt);
  EXPECT_EQ(second, 2);
}

TEST(OnceCell, AWaiterCanGiveUpAndTheFirstValueStays) {
  OnceCell<int> cell;
  auto [entered_tx, entered_rx] = channel::unbounded<int>();
  auto [finish_tx, finish_rx] = channel::unbounded<int>();
  std::jthread filling([&, entered = entered_tx] {
    (void)cell.get_or_init([&] {
      (void)entered.send(1);
      (void)finish_rx.recv();
      return std::optional(1);
    });
  });
  ASSERT_TRUE(entered_rx.recv_timeout(5s));
  std::stop_source give_up;
  std::optional<int> waited = 0;
  std::jthread waiter(
      [&] { waited = cell.get_or_init([] { return std::optional(9); }, give_up.get_token()); });
  std::this_thread::sleep_for(20ms);
  give_up.request_stop();
  waiter.join();
  EXPECT_EQ(waited, std::nullopt);
  EXPECT_TRUE(cell.set(5));  // set while the first computation still runs
  ASSERT_TRUE(finish_tx.send(1));
  filling.join();
  EXPECT_EQ(cell.get(), 5);
  EXPECT_FALSE(cell.set(6));
}

}  // namespace
}  // namespace korvo_agent::internal
