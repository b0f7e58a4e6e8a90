// The contacts directory under load from many threads: every change is saved under the
// directory's lock, so the stored document ends equal to the one in memory. Run under
// ThreadSanitizer to show that nothing races.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::contacts {
namespace {

TEST(DirectoryUnderLoad, ManyThreadsKnockingAddingAndRenamingLeaveTheStoredDocumentInStep) {
  korvo_testing::TempDir tmp;
  auto db = store_test::open_db(tmp.path());
  auto dir = Directory::open(db, tmp.path() / "tolka");

  constexpr int kThreads = 8;
  constexpr auto kRunFor = std::chrono::seconds(2);
  // Few IDs, so that the threads keep meeting on the same contacts and requests.
  const std::vector<std::string> ids = {std::string(64, '1'), std::string(64, '2'),
                                        std::string(64, '3'), std::string(64, '4')};
  std::atomic<bool> failed{false};
  std::atomic<std::uint64_t> operations{0};
  const auto until = std::chrono::steady_clock::now() + kRunFor;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t n = t; std::chrono::steady_clock::now() < until; ++n) {
        const std::string& id = ids[n % ids.size()];
        switch (n % 3) {
          case 0:
            dir->knock(id);
            break;
          case 1:
            if (!dir->add(id, "thread " + std::to_string(t), std::nullopt)) failed = true;
            break;
          default:
            if (!dir->rename(id, "renamed by " + std::to_string(t))) failed = true;
            break;
        }
        (void)dir->requests();
        (void)dir->changes();
        operations.fetch_add(1);
      }
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_FALSE(failed.load());
  EXPECT_EQ(dir->changes(), operations.load());
  auto stored = db.get<File>("contacts");
  ASSERT_TRUE(stored.has_value()) << stored.error().message();
  ASSERT_TRUE(stored->has_value());
  EXPECT_EQ(**stored, dir->document());
}

}  // namespace
}  // namespace korvo_client::tolka::contacts
