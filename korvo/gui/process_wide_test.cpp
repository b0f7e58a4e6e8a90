/*
 * Checks two process-wide values: the perf switch's parsing of its setting, and the start instant,
 * which must stay put between calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvo/gui/perf.h"
#include "korvo/gui/process_start.h"

namespace korvo::gui {
namespace {

TEST(PerfSwitch, OnForAnythingButASingleZero) {
  const struct {
    const char* value;
    bool on;
  } kCases[] = {{nullptr, false}, {"0", false}, {"", true},
                {"00", true},     {"1", true},  {" 0", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value ? c.value : "<unset>");
    EXPECT_EQ(perf::enabled_from(c.value), c.on);
  }
  EXPECT_EQ(perf::enabled(), perf::enabled());
}

TEST(ProcessStart, IsTakenOnceAndNeverMoves) {
  const auto first = process_start();
  // Lets the clock move on, so a process_start that read it afresh on each call would fail the
  // equality below.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(process_start(), first);
  EXPECT_LT(first, std::chrono::steady_clock::now());
}

}  // namespace
}  // namespace korvo::gui
