// Tests of the live-stream limits: 2 per device, 8 on the machine, the permit taken first and
// given back on a refusal, and slots freed by dropping them, also under contention.
#include "korvo_agent/watch/slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace korvo_agent::watch {
namespace {

TEST(Slots, ADeviceHoldsTwoAndTheMachineEight) {
  Slots slots;
  std::vector<Slot> held;
  for (int i = 0; i < 2; ++i) {
    auto slot = slots.acquire("phone");
    ASSERT_TRUE(slot);
    held.push_back(std::move(*slot));
  }
  // The phone's third is refused, and twice over: had either used a machine permit, one of the
  // six other devices below would be refused.
  EXPECT_EQ(slots.acquire("phone").error(), kDeviceFull);
  EXPECT_EQ(slots.acquire("phone").error(), kDeviceFull);
  for (const char* device : {"a", "b", "c", "d", "e", "f"}) {
    auto slot = slots.acquire(device);
    ASSERT_TRUE(slot) << device;
    held.push_back(std::move(*slot));
  }
  EXPECT_EQ(slots.acquire("tablet").error(), kMachineFull);
  // The machine is asked first, whoever asks.
  EXPECT_EQ(slots.acquire("phone").error(), kMachineFull);

  held.erase(held.begin());  // one of the phone's
  auto tablet = slots.acquire("tablet");
  ASSERT_TRUE(tablet);
  EXPECT_EQ(slots.acquire("phone").error(), kMachineFull);

  // A moved slot is released once, by its last owner.
  std::optional<Slot> moved(std::move(*tablet));
  Slot again = std::move(*moved);
  moved.reset();
  EXPECT_EQ(slots.acquire("x").error(), kMachineFull);
  { [[maybe_unused]] const Slot gone = std::move(again); }
  EXPECT_TRUE(slots.acquire("x"));
}

TEST(Slots, ContendedSlotsNeverPassTheLimits) {
  Slots slots;
  std::atomic<int> on_machine{0};
  std::atomic<int> most{0};
  // Three threads per device and six devices: both limits are contended.
  std::atomic<int> per_device[6] = {};
  std::atomic<bool> device_over{false};
  std::vector<std::jthread> threads;
  for (int t = 0; t < 18; ++t) {
    threads.emplace_back([&, t] {
      const int device = t % 6;
      const std::string id = "device-" + std::to_string(device);
      for (int round = 0; round < 2000; ++round) {
        auto slot = slots.acquire(id);
        if (!slot) continue;
        const int now = ++on_machine;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        if (++per_device[device] > static_cast<int>(kDeviceSlots)) device_over = true;
        --per_device[device];
        --on_machine;
      }
    });
  }
  threads.clear();
  EXPECT_LE(most.load(), static_cast<int>(kMachineSlots));
  EXPECT_FALSE(device_over.load());
  // Everything came back.
  std::vector<Slot> held;
  for (int i = 0; i < 8; ++i) {
    auto slot = slots.acquire("device-" + std::to_string(i / 2));
    ASSERT_TRUE(slot);
    held.push_back(std::move(*slot));
  }
}

}  // namespace
}  // namespace korvo_agent::watch
