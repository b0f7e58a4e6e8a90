#include "korvo/gui/remote_access/service_queue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace korvo::gui::remote_access {
namespace {

TEST(ServiceQueue, CommandsRunInTheOrderAskedWhateverThreadGetsThereFirst) {
  ServiceQueue queue;
  std::vector<std::shared_ptr<ServiceQueue::Turn>> turns;
  for (int i = 0; i < 6; ++i) turns.push_back(queue.ask());
  // Turn 2 is given up before it comes, as a command whose worker never started.
  turns[2].reset();
  std::mutex mu;
  std::vector<int> ran;
  std::vector<std::thread> threads;
  for (int i = 5; i >= 0; --i) {  // the last asked starts first
    if (!turns[i]) continue;
    threads.emplace_back([&, i, turn = std::move(turns[i])]() mutable {
      turn->wait();
      {
        std::scoped_lock lock(mu);
        ran.push_back(i);
      }
      turn.reset();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST(ServiceQueue, ATurnDroppedWhileServedLetsTheNextGo) {
  ServiceQueue queue;
  auto first = queue.ask();
  auto second = queue.ask();
  first.reset();  // never waited on
  second->wait();
  second.reset();
  auto third = queue.ask();
  third->wait();  // would hang if the line had lost its place
}

}  // namespace
}  // namespace korvo::gui::remote_access
