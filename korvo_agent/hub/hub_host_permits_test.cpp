// Tests of the work permits of host requests: with an `ssh` that takes 40 s, six requests for
// the saved machine run and a seventh waits; all answer at their 25 s limit, but the permits
// stay with the running children, so a request made then waits for one of them to end. Takes
// the children's 40 s.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_agent/hub/hub.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_testing::read_file;
using testing_support::failure_of;
using testing_support::HostNet;

constexpr std::string_view kFolders = R"({"id":1,"method":"hub.folders","machine":"beta"})";

std::vector<long> numbers_in(const std::string& text) {
  std::istringstream in(text);
  std::vector<long> out;
  for (long n = 0; in >> n;) out.push_back(n);
  return out;
}

TEST(HubHostPermits, TimedOutRequestsKeepTheirPermitsUntilTheirChildrenEnd) {
  HostNet h;
  const std::string started = (h.dir() / "started").string();
  const std::string alive = (h.dir() / "alive").string();
  const std::string slow = (h.dir() / "slow").string();
  korvo_testing::write_file(slow, "");
  // Every child logs its pid and how many logged children are alive as it starts; while the
  // file "slow" exists it takes 40 s, afterwards it fails at once.
  h.net.write_ssh(
      fmt::format("echo $$ >> '{0}'\n"
                  "n=0\n"
                  "for p in $(cat '{0}'); do kill -0 \"$p\" 2>/dev/null && n=$((n+1)); done\n"
                  "echo $n >> '{1}'\n"
                  "[ -e '{2}' ] && exec sleep 40\n"
                  "exit 1",
                  started, alive, slow));

  const auto begin = std::chrono::steady_clock::now();
  std::vector<std::string> replies(kWorkPermits + 1);
  {
    std::vector<std::jthread> calls;
    for (auto& reply : replies)
      calls.emplace_back([&] { reply = h.net.ask(0, kFolders, true, 60s); });
    for (auto end = begin + 10s; numbers_in(read_file(started)).size() < kWorkPermits &&
                                 std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(numbers_in(read_file(started)).size(), kWorkPermits);  // the seventh waits
  }
  for (const auto& reply : replies) {
    EXPECT_EQ(HostNet::error_of(korvo_client::parse_json_or_discarded(reply)),
              failure_of("timeout", "the machine did not answer in time"))
        << reply;
  }

  // The six children still run: a new request gets a permit only when one of them has ended.
  std::filesystem::remove(slow);
  const Json late = korvo_client::parse_json_or_discarded(h.net.ask(0, kFolders, true, 60s));
  const auto late_done = std::chrono::steady_clock::now();
  EXPECT_EQ(HostNet::error_of(late), failure_of("unavailable", "remote directory listing failed"))
      << late.dump();
  EXPECT_GE(late_done - begin, 40s);

  EXPECT_EQ(numbers_in(read_file(started)).size(), kWorkPermits + 1);
  const auto counts = numbers_in(read_file(alive));
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), static_cast<long>(kWorkPermits));
}

}  // namespace
}  // namespace korvo_agent::hub
