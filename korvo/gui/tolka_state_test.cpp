// The chat's watched agents across threads: registrations replace older ones by name, late
// results of a replaced registration change nothing, and wakes coalesce.
#include "korvo/gui/tolka_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;

// Stands in for the jobs and only records what it is asked to do. The events come from several
// threads, so the list of names is changed under the mutex and the two counters are atomic. The
// one fixed outbox entry lets a test see that registering a name stores its offline outbox in the
// member.
class RecordingJobs final : public TolkaJobs {
 public:
  std::string load_agent_details(const std::string& name) override { return name + " details"; }
  void deliver_outbox(const std::string& name, const TolkaConnectEvent&,
                      const std::string&) override {
    std::lock_guard lock(mu);
    delivered.push_back(name);
  }
  void publish_daemons() override { ++publishes; }
  void spawn_outbox_delivery(const std::string&) override { ++deliveries; }
  std::vector<std::string> offline_outbox(const std::string&) override { return {"queued"}; }
  std::mutex mu;
  std::vector<std::string> delivered;  // guarded by mu
  std::atomic<int> publishes{0};
  std::atomic<int> deliveries{0};
};

TEST(TolkaState, ANameRegisteredTwiceIsWatchedOnceAndTheOlderResultChangesNothing) {
  TolkaState state;
  RecordingJobs jobs;
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  // The join comes before the second thread starts, so the order is fixed: "first" is the older
  // generation and "second" the one that replaces it.
  std::thread a([&] { first = register_tolka_agent(state, jobs, "build", "tcp://a"); });
  a.join();
  std::thread b([&] { second = register_tolka_agent(state, jobs, "build", "tcp://b"); });
  b.join();
  ASSERT_EQ(state.watched.size(), 1u);
  EXPECT_EQ(state.watched[0].generation, second);
  EXPECT_EQ(state.watched[0].address, "tcp://b");
  ASSERT_EQ(state.members->size(), 1u);
  EXPECT_EQ((*state.members)[0].outbox, std::vector<std::string>{"queued"});

  // Each event is wrong in one way: this one has the right name with the replaced generation, the
  // next a current generation under a name that was not registered. Either mismatch has to be
  // enough to drop it.
  std::thread late([&] { post_tolka_event(state, jobs, "build", first, {}); });
  std::thread never([&] { post_tolka_event(state, jobs, "other", second, {}); });
  late.join();
  never.join();
  EXPECT_TRUE(jobs.delivered.empty());
  EXPECT_EQ(jobs.publishes, 0);

  post_tolka_event(state, jobs, "build", second, {});
  EXPECT_EQ(jobs.delivered, std::vector<std::string>{"build"});
  EXPECT_EQ(jobs.publishes, 1);
  EXPECT_EQ(jobs.deliveries, 0) << "the member was not reached yet";
}

TEST(TolkaState, TwoWakesBeforeThePollerRunsWakeItOnce) {
  TolkaState state;
  wake_tolka_poller(state);
  std::thread other([&] { wake_tolka_poller(state); });
  other.join();
  // The wake is already pending, so 10 s is only an upper limit. This wait uses it up, and the
  // second wait has to run out after 1 ms.
  EXPECT_TRUE(wait_tolka_wake(state, 10s));
  EXPECT_FALSE(wait_tolka_wake(state, 1ms));
}

TEST(TolkaState, MemberNamesAreTheReachedOnesInOrder) {
  // The middle member is only Registered, so it drops out while "a" and "c" keep their order.
  const std::vector<TolkaMember> members{{"a", "", TolkaMember::Reached, {}},
                                         {"b", "", TolkaMember::Registered, {}},
                                         {"c", "", TolkaMember::Reached, {}}};
  EXPECT_EQ(collect_member_names(members),
            (std::vector<std::pair<std::string, std::string>>{{"a", "a"}, {"c", "c"}}));
}

}  // namespace
}  // namespace korvo::gui
