/*
 * Checks the table's key and the two state changes on entries that need no ssh child.
 */
#include "korvo/gui/ports_tab/forwards.h"

#include <gtest/gtest.h>

namespace korvo::gui::ports_tab {
namespace {

TEST(ForwardEntries, OnePortOnTwoHostsIsTwoEntriesAndOnlyAStartingOneIsDropped) {
  Forwards forwards;
  forwards.emplace(ForwardKey{"box", 3000}, ForwardStarting{});
  forwards.emplace(ForwardKey{"lab", 3000}, ForwardClosed{"refused"});
  EXPECT_EQ(forwards.size(), 2u);

  // The key is present, but its state is closed and not starting.
  EXPECT_FALSE(drop_starting(forwards, {"lab", 3000})) << "a closed entry stays";
  // The host matches but the port does not, so there is no entry to drop.
  EXPECT_FALSE(drop_starting(forwards, {"box", 3001}));
  EXPECT_TRUE(drop_starting(forwards, {"box", 3000}));
  EXPECT_EQ(forwards.size(), 1u);
  EXPECT_FALSE(reap_forwards(forwards)) << "nothing runs";
}

}  // namespace
}  // namespace korvo::gui::ports_tab
