// Tests of the process's one local peer. It is never stopped, by design, so its node's threads
// still run when this program ends; this program therefore holds these tests alone, and tells
// ThreadSanitizer not to report those threads (races are still reported).
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "korvo_client/tolka/peer/home_test_support.h"
#include "korvo_client/tolka/peer/local.h"

extern "C" const char* __tsan_default_options() { return "report_thread_leaks=0"; }

namespace korvo_client::tolka::peer {
namespace {

using testing::Home;

TEST(LocalPeer, TheProcessKeepsTheFirstPeerThatStarts) {
  Home failing;
  std::filesystem::create_directories(failing.tmp.path() / "tolka");
  korvo_testing::write_file(failing.tmp.path() / "tolka" / "identity.key", std::string(31, 'k'));
  const auto failed = Local::start(failing.options("broken"));
  ASSERT_FALSE(failed.has_value());
  const auto* start_error = failed.error().get_if<TolkaError::Start>();
  ASSERT_NE(start_error, nullptr);
  EXPECT_TRUE(start_error->text.starts_with("could not use the identity key: "))
      << start_error->text;
  EXPECT_TRUE(start_error->text.ends_with("is not 32 bytes")) << start_error->text;
  EXPECT_EQ(local(), nullptr);

  // Concurrent starts build one peer between them.
  std::vector<Home> homes(4);
  std::vector<std::future<std::shared_ptr<Local>>> starting;
  for (auto& home : homes) {
    starting.push_back(std::async(std::launch::async, [&home] {
      auto started = Local::start(home.options("first"));
      return started ? *started : nullptr;
    }));
  }
  std::vector<std::shared_ptr<Local>> started;
  for (auto& f : starting) started.push_back(f.get());
  ASSERT_NE(started[0], nullptr);
  for (const auto& s : started) EXPECT_EQ(s, started[0]);
  EXPECT_EQ(local(), started[0]);

  Home other;
  const auto again = Local::start(other.options("second"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, started[0]);
  Home caller;
  const auto probe = caller.build("caller");
  ASSERT_TRUE(probe);
  const auto health = probe->node().call(started[0]->node().addr(), "health", Json::object());
  ASSERT_TRUE(health.has_value());
  EXPECT_EQ((*health)["nickname"], "first");
}

}  // namespace
}  // namespace korvo_client::tolka::peer
