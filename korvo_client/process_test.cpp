#include "korvo_client/process.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/thread_name.h"

namespace korvo_client::process {
namespace {

// A thread that names itself, reports its id and sleeps until released.
class ParkedThread {
 public:
  explicit ParkedThread(std::string name) {
    thread_ = std::thread([this, name = std::move(name)] {
      thread_name::set_current(name);
      std::unique_lock lock(mu_);
      id_ = static_cast<std::uint64_t>(::gettid());
      cv_.notify_all();
      cv_.wait(lock, [this] { return released_; });
    });
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return id_ != 0; });
  }
  ~ParkedThread() {
    {
      std::scoped_lock lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  std::uint64_t id() const { return id_; }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::uint64_t id_ = 0;   // guarded by mu_ until the constructor returns
  bool released_ = false;  // guarded by mu_
  std::thread thread_;
};

TEST(Process, SelfUsageReportsThisProcess) {
  const ParkedThread parked("korvo-reader");
  const auto before = self_usage();
  ASSERT_TRUE(before.has_value());
  EXPECT_GE(before->threads, 2u);
  EXPECT_GT(before->resident, 0u);
  EXPECT_GE(before->virtual_bytes, before->resident);

  // Burn a little CPU so that the process clock visibly moves.
  volatile std::uint64_t sink = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  while (std::chrono::steady_clock::now() < until) sink = sink + 1;
  const auto after = self_usage();
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(after->cpu, before->cpu);
}

TEST(Process, ThreadInfoGivesTheFullNameAndRunState) {
  const ParkedThread parked("korvo-control-timeout");
  // The thread has released its lock but may still be on its way into the kernel's wait, so give
  // it a moment to be put to sleep.
  std::optional<ThreadUsage> info;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  do {
    info = thread_info(parked.id());
    ASSERT_TRUE(info.has_value());
    if (!info->running) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(info->name, "korvo-control-timeout");
  EXPECT_EQ(info->id, parked.id());
  EXPECT_FALSE(info->running);

  // The calling thread is running while it reads its own state.
  const auto self = thread_info(static_cast<std::uint64_t>(::gettid()));
  ASSERT_TRUE(self.has_value());
  EXPECT_TRUE(self->running);
}

TEST(Process, ThreadNameThatIsNotUtf8IsRepaired) {
  const ParkedThread parked("bad-\xff");
  const auto info = thread_info(parked.id());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "bad-\xEF\xBF\xBD");
}

TEST(Process, ThreadIdsListOurOwnThreads) {
  const ParkedThread parked("korvo-writer");
  const auto ids = thread_ids();
  EXPECT_LE(ids.size(), kMaxThreadIds);
  EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<std::uint64_t>(::gettid())), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), parked.id()), ids.end());
}

TEST(Process, IdsThatAreNotOurThreadsGiveNoneAndAreLeftOut) {
  const std::uint64_t kForeign[] = {
      0,
      static_cast<std::uint64_t>(::getppid()),  // a process, but not one of our threads
      1,
      std::uint64_t{1} << 31,
      std::numeric_limits<std::uint64_t>::max(),
  };
  for (const auto id : kForeign) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(thread_info(id).has_value());
  }

  const ParkedThread parked("korvo-coalesce");
  const auto self = static_cast<std::uint64_t>(::gettid());
  const std::uint64_t ids[] = {parked.id(), kForeign[1], self, kForeign[4]};
  const auto listed = threads(ids);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id, parked.id());
  EXPECT_EQ(listed[0].name, "korvo-coalesce");
  EXPECT_EQ(listed[1].id, self);
}

TEST(Process, ParseStatReadsFieldsAfterTheLastParenthesis) {
  const std::string kTail = " 1 1 1 0 -1 4194560 100 0 0 0 12 34 0 0 20 0 7 0 5 0";
  const struct {
    std::string line;
    bool ok;
    char state;
    std::uint32_t threads;
  } kCases[] = {
      {"4242 (korvo) S" + kTail, true, 'S', 7},
      {"4242 (a b) (c)) R" + kTail + "\n", true, 'R', 7},
      {"4242 (:) S 1) D" + kTail, true, 'D', 7},
      {"4242 (x) S 1 1 1 0 -1 4194560 100 0 0 0 12 34 0 0 20 0 -3 0", true, 'S', 0},
      {"4242 (x) S 1 1 1 0 -1 4194560 100 0 0 0 12 34 0 0 20 0", false, 0, 0},
      {"4242 (x) S 1 1 1 0 -1 4194560 100 0 0 0 1x 34 0 0 20 0 7 0", false, 0, 0},
      {"4242 x S" + kTail, false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto fields = parse_stat(c.line);
    ASSERT_EQ(fields.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(fields->state, c.state);
    EXPECT_EQ(fields->utime_ticks, 12u);
    EXPECT_EQ(fields->stime_ticks, 34u);
    EXPECT_EQ(fields->num_threads, c.threads);
  }
}

}  // namespace
}  // namespace korvo_client::process
