#include "korvo_ui/internal/tsan_handoff.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace korvo_ui::internal {
namespace {

// Qt counts its references to a queued call, so the posting thread may drop the last one after
// the UI thread ran the call. The flag between the threads is relaxed, as ThreadSanitizer sees
// Qt's own locks: only the hand-off's marks order the call's writes to its captures before their
// destruction, and a sanitized run reports a race without them.
TEST(HandedOffCall, ACallRunOnOneThreadAndDestroyedOnAnotherIsNoRace) {
  auto rows = std::make_shared<std::vector<int>>(1000, 7);
  std::vector<int> taken;
  auto* call = new HandedOffCall([rows, &taken] { taken = std::move(*rows); });
  rows.reset();  // the call holds the only reference, as the worker's result in App::spawn
  std::atomic<bool> ran{false};
  std::thread receiver([call, &ran] {
    (*call)();
    ran.store(true, std::memory_order_relaxed);
  });
  while (!ran.load(std::memory_order_relaxed)) std::this_thread::yield();
  delete call;  // frees the emptied rows on the posting thread
  receiver.join();
  EXPECT_EQ(taken.size(), 1000u);
}

}  // namespace
}  // namespace korvo_ui::internal
