#include "korvo_client/channel.h"

#include <atomic>
#include <numeric>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace korvo_client::channel {
namespace {

using namespace std::chrono_literals;

TEST(Channel, UnboundedKeepsOrderAndReportsEmptyThenDisconnected) {
  auto [tx, rx] = unbounded<int>();
  EXPECT_EQ(rx.try_recv().error(), ChannelError::Empty);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tx.try_send(i));
  { auto dropped = std::move(tx); }
  // Values sent before the last sender went are still delivered.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rx.recv().value(), i);
  EXPECT_EQ(rx.recv().error(), ChannelError::Disconnected);
  EXPECT_EQ(rx.try_recv().error(), ChannelError::Disconnected);
}

TEST(Channel, SendingToADroppedReceiverFails) {
  for (std::optional<std::size_t> capacity :
       {std::optional<std::size_t>(), std::optional<std::size_t>(0),
        std::optional<std::size_t>(1)}) {
    SCOPED_TRACE(capacity ? std::to_string(*capacity) : "unbounded");
    auto [tx, rx] = capacity ? bounded<int>(*capacity) : unbounded<int>();
    { auto dropped = std::move(rx); }
    EXPECT_EQ(tx.send(1).error(), ChannelError::Disconnected);
    EXPECT_EQ(tx.try_send(1).error(), ChannelError::Disconnected);
  }
}

TEST(Channel, CapacityOneIsFullUntilReceived) {
  auto [tx, rx] = bounded<int>(1);
  ASSERT_TRUE(tx.try_send(1));
  EXPECT_EQ(tx.try_send(2).error(), ChannelError::Full);
  EXPECT_EQ(tx.send_timeout(2, 5ms).error(), ChannelError::Timeout);
  std::thread receiver([&rx] {
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(rx.recv().value(), 1);
  });
  ASSERT_TRUE(tx.send(3));  // waits for the room the receiver makes
  receiver.join();
  EXPECT_EQ(rx.recv().value(), 3);
}

TEST(Channel, RendezvousSendWaitsForAReceiver) {
  auto [tx, rx] = bounded<int>(0);
  EXPECT_EQ(tx.try_send(1).error(), ChannelError::Full);
  // A timed-out send takes its value back: nothing is left for a later receive.
  EXPECT_EQ(tx.send_timeout(1, 5ms).error(), ChannelError::Timeout);
  EXPECT_EQ(rx.try_recv().error(), ChannelError::Empty);

  std::atomic<bool> sent = false;
  std::thread sender([&] {
    ASSERT_TRUE(tx.send(7));
    sent = true;
  });
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(sent);
  EXPECT_EQ(rx.recv().value(), 7);
  sender.join();
  EXPECT_TRUE(sent);
}

TEST(Channel, RendezvousTrySendSucceedsWhileAReceiverWaits) {
  auto [tx, rx] = bounded<int>(0);
  std::thread receiver([&rx] { EXPECT_EQ(rx.recv_timeout(5s).value(), 9); });
  while (!tx.try_send(9)) std::this_thread::sleep_for(1ms);
  receiver.join();
}

TEST(Channel, ReceiveTimesOut) {
  auto [tx, rx] = unbounded<int>();
  const auto start = Clock::now();
  EXPECT_EQ(rx.recv_timeout(20ms).error(), ChannelError::Timeout);
  EXPECT_GE(Clock::now() - start, 20ms);
  EXPECT_EQ(rx.recv_deadline(Clock::now() - 1ms).error(), ChannelError::Timeout);
}

TEST(Channel, SelectReportsTheReadyReceiverOrTheDeadline) {
  auto [tx_a, rx_a] = unbounded<int>();
  auto [tx_b, rx_b] = bounded<std::string>(1);
  Select select;
  const std::size_t a = select.add(rx_a);
  const std::size_t b = select.add(rx_b);

  EXPECT_EQ(select.ready_until(Clock::now() + 10ms), std::nullopt);

  std::thread sender([&tx_b] {
    std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(tx_b.send("x"));
  });
  EXPECT_EQ(select.ready_until(std::nullopt), b);
  sender.join();
  EXPECT_EQ(rx_b.try_recv().value(), "x");

  { auto dropped = std::move(tx_a); }
  EXPECT_EQ(select.ready_until(Clock::now() + 1s), a);  // disconnection counts as ready
  EXPECT_EQ(rx_a.try_recv().error(), ChannelError::Disconnected);
}

TEST(Channel, ManyProducersDeliverEveryValueOnce) {
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  for (std::size_t capacity : {0u, 1u}) {
    SCOPED_TRACE(capacity);
    auto [tx, rx] = bounded<int>(capacity);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([tx, p] {
        for (int i = 0; i < kEach; ++i) ASSERT_TRUE(tx.send(p * kEach + i));
      });
    }
    { auto dropped = std::move(tx); }
    std::set<int> seen;
    while (auto value = rx.recv()) seen.insert(*value);
    for (auto& t : producers) t.join();
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProducers * kEach));
  }
}

}  // namespace
}  // namespace korvo_client::channel
