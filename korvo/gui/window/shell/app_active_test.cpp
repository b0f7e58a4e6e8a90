// The application-active flag: the agent feeds' slowdown and the pollers' wake on each change.
#include <gtest/gtest.h>

#include <atomic>

#include "korvo/gui/window/shell/process_values.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

TEST(AppActive, EachChangeSetsTheFeedSlowdownAndBecomingActiveWakesThePollersOnce) {
  std::atomic<int> wakes{0};
  const auto id = add_app_wake_hook([&] { ++wakes; });
  set_app_active(false);
  set_app_active(true);
  EXPECT_EQ(korvo_client::control::feed_slowdown(), 1u);
  EXPECT_EQ(wakes, 1);
  set_app_active(true);  // no change
  EXPECT_EQ(wakes, 1);
  set_app_active(false);
  EXPECT_EQ(korvo_client::control::feed_slowdown(), 3u);
  EXPECT_FALSE(app_active());
  set_app_active(false);
  EXPECT_EQ(wakes, 1);
  set_app_active(true);
  EXPECT_EQ(wakes, 2);
  remove_app_wake_hook(id);
  set_app_active(false);
  set_app_active(true);
  EXPECT_EQ(wakes, 2);
}

}  // namespace
}  // namespace korvo::gui
