#include "korvo_agent/supervisor.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "korvo_agent/admin.h"
#include "korvo_agent/internal/net.h"
#include "testing/temp_dir.h"

namespace korvo_agent::supervisor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_testing::TempDir;
using Instant = std::chrono::steady_clock::time_point;

// Time that moves only when the supervisor sleeps: each sleep advances it by the full amount
// and takes `real_fraction` of that in real time, so a 30 s back-off passes in milliseconds.
class FastClock final : public Clock {
 public:
  explicit FastClock(int real_divisor) : real_divisor_(real_divisor) {}
  Instant now() override {
    std::scoped_lock lock(mu_);
    return now_;
  }
  void sleep_for(std::chrono::milliseconds d) override {
    std::this_thread::sleep_for(d / real_divisor_);
    std::scoped_lock lock(mu_);
    now_ += d;
  }
  double seconds(Instant at) const { return std::chrono::duration<double>(at - Instant{}).count(); }

 private:
  const int real_divisor_;
  std::mutex mu_;
  Instant now_{};
};

// Records the instants at which the supervisor looked for the daemon.
struct Lookups {
  std::mutex mu;
  std::vector<Instant> at;
  std::optional<fs::path> found;  // what the lookup returns from now on

  std::size_t count() {
    std::scoped_lock lock(mu);
    return at.size();
  }
};

Inputs inputs_with(Lookups& lookups, Clock& clock) {
  Inputs in;
  in.link = std::make_shared<GatewayLink>();
  in.stop = std::make_shared<std::atomic<bool>>(false);
  in.find_binary = [&lookups, &clock](const std::optional<fs::path>&) {
    std::scoped_lock lock(lookups.mu);
    lookups.at.push_back(clock.now());
    return lookups.found;
  };
  return in;
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(GatewayLink, KeepsAllowedWhileDown) {
  GatewayLink link;
  EXPECT_FALSE(link.is_up());
  EXPECT_EQ(link.error(), std::nullopt);
  link.mark_up("127.0.0.1:1", {"a", "b"});
  EXPECT_TRUE(link.is_up());
  EXPECT_EQ(link.address(), "127.0.0.1:1");
  link.mark_down("gone");
  EXPECT_FALSE(link.is_up());
  EXPECT_EQ(link.address(), std::nullopt);
  EXPECT_EQ(link.error(), "gone");
  EXPECT_EQ(link.allowed(), (std::vector<std::string>{"a", "b"}));
}

TEST(Supervise, MissingBinaryBacksOffThenStartsTheGatewayWhenItAppears) {
  FastClock clock(1000);
  Lookups lookups;
  Inputs in = inputs_with(lookups, clock);
  std::string token;
  std::mutex token_mu;
  in.set_token = [&](std::string t) {
    std::scoped_lock lock(token_mu);
    token = std::move(t);
  };
  auto link = in.link;
  auto stop = in.stop;
  std::thread supervisor = start_supervisor(in, clock);

  ASSERT_TRUE(eventually([&] { return lookups.count() >= 7; }));
  EXPECT_EQ(link->error(), "could not find the `dasko` binary");
  {
    std::scoped_lock lock(lookups.mu);
    lookups.found = fs::path(FAKE_DASKO_PATH);
  }
  ASSERT_TRUE(eventually([&] { return link->is_up(); }));
  EXPECT_EQ(link->error(), std::nullopt);
  EXPECT_TRUE(link->address()->starts_with("127.0.0.1:"));
  EXPECT_EQ(link->allowed(),
            (std::vector<std::string>{"uhp.capabilities", "terminal.backend.inventory"}));
  {
    std::scoped_lock lock(token_mu);
    EXPECT_TRUE(token.starts_with("token-"));
  }
  stop->store(true);
  supervisor.join();
  EXPECT_FALSE(link->is_up());
  EXPECT_EQ(link->error(), "the gateway stopped; starting it again");

  std::scoped_lock lock(lookups.mu);
  const double expected[] = {1, 2, 4, 8, 16, 30};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(clock.seconds(lookups.at[i + 1]) - clock.seconds(lookups.at[i]), expected[i], 0.01);
  }
}

TEST(Supervise, AdminRetryEndsTheBackOffWait) {
  // Time runs 100 times faster, so the 30 s waits last 0.3 s of real time.
  FastClock clock(100);
  Lookups lookups;
  Inputs in = inputs_with(lookups, clock);
  auto link = in.link;
  auto stop = in.stop;
  std::thread supervisor = start_supervisor(in, clock);
  ASSERT_TRUE(eventually([&] { return lookups.count() >= 7; }));  // now in a 30 s wait

  TempDir dir;
  struct NoAuth final : admin::Authorization {
    bool is_strict() const override { return false; }
    std::vector<enroll::Device> devices() const override { return {}; }
    std::optional<admin::MintedCode> mint_enrollment(enroll::Level) override { return {}; }
    std::optional<std::expected<bool, Error>> revoke_device(std::string_view) override {
      return {};
    }
    std::optional<enroll::Level> level_of(std::string_view) const override { return {}; }
    std::optional<std::expected<bool, Error>> lower_level(std::string_view,
                                                          enroll::Level) override {
      return {};
    }
  };
  const fs::path socket = dir.path() / "agent" / "agent.sock";
  auto listener = admin::Listener::start(socket, {"box", {}, std::make_shared<NoAuth>(), link});
  ASSERT_TRUE(listener) << listener.error().message();

  std::size_t seen = 0;
  Instant retried;
  {
    std::scoped_lock lock(lookups.mu);
    lookups.found = fs::path(FAKE_DASKO_PATH);
    seen = lookups.at.size();
    retried = clock.now();
  }
  korvo_client::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket.c_str());
  ASSERT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_TRUE(internal::write_all(fd.get(), "{\"type\":\"retry\"}\n"));
  EXPECT_EQ(internal::read_line(fd.get(), 1024), "{\"type\":\"retrying\"}\n");

  ASSERT_TRUE(eventually([&] { return link->is_up(); }));
  {
    std::scoped_lock lock(lookups.mu);
    ASSERT_GT(lookups.at.size(), seen);
    // The next attempt came a few wait slices after the retry (the exchange itself takes some
    // real time, which runs 100 times faster here), not at the end of the 30 s wait.
    EXPECT_LT(clock.seconds(lookups.at[seen]) - clock.seconds(retried), 5.0);
  }
  stop->store(true);
  supervisor.join();
}

TEST(Supervise, GatewayThatExitsRightAfterComingUpIsNotRestartedInATightLoop) {
  ::setenv("FAKE_DASKO_GATEWAY_EXIT_MS", "300", 1);
  // Time runs 10 times faster: a gateway that lives 0.3 s real has been up about 3 s.
  FastClock clock(10);
  Lookups lookups;
  lookups.found = fs::path(FAKE_DASKO_PATH);
  Inputs in = inputs_with(lookups, clock);
  auto stop = in.stop;
  std::thread supervisor = start_supervisor(in, clock);
  ASSERT_TRUE(eventually([&] { return lookups.count() >= 4; }, 20s));
  stop->store(true);
  supervisor.join();
  ::unsetenv("FAKE_DASKO_GATEWAY_EXIT_MS");

  std::scoped_lock lock(lookups.mu);
  const double at_least[] = {1, 2, 4};
  for (std::size_t i = 0; i < std::size(at_least); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(clock.seconds(lookups.at[i + 1]) - clock.seconds(lookups.at[i]), at_least[i]);
  }
}

TEST(Supervise, StopWhileUpKillsTheGatewayPromptly) {
  Lookups lookups;
  lookups.found = fs::path(FAKE_DASKO_PATH);
  Inputs in = inputs_with(lookups, system_clock());
  auto link = in.link;
  auto stop = in.stop;
  std::thread supervisor = start_supervisor(in, system_clock());
  ASSERT_TRUE(eventually([&] { return link->is_up(); }));
  const std::string address = *link->address();
  const auto asked = std::chrono::steady_clock::now();
  stop->store(true);
  supervisor.join();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 700ms);
  EXPECT_EQ(link->error(), "the gateway stopped; starting it again");
  // The gateway's port no longer answers.
  auto addresses = internal::resolve(address);
  ASSERT_TRUE(addresses);
  EXPECT_FALSE(internal::connect_to((*addresses)[0], 1s));
}

TEST(Supervise, FailedStartReportsAndPingsTheDaemonAtMostOncePerMinute) {
  TempDir dir;
  const fs::path calls = dir.path() / "calls";
  const fs::path exe = dir.path() / "dasko";
  std::ofstream(exe) << "#!/bin/sh\necho \"$@\" >> " << calls.string()
                     << "\nif [ \"$1\" = ping ]; then exit 1; fi\nexit 0\n";
  fs::permissions(exe, fs::perms::owner_all);
  FastClock clock(1000);
  Lookups lookups;
  lookups.found = exe;
  Inputs in = inputs_with(lookups, clock);
  auto link = in.link;
  auto stop = in.stop;
  // The eighth attempt stops the loop itself: stopped from this thread, a slow machine lets the
  // fast clock run on for more attempts (and pings) before the flag is seen.
  in.find_binary = [find = in.find_binary, stop, &lookups](const std::optional<fs::path>& hint) {
    auto found = find(hint);
    if (lookups.count() >= 8) stop->store(true);
    return found;
  };
  std::thread supervisor = start_supervisor(in, clock);
  // Attempts at 0, 1, 3, 7, 15, 31, 61, 91: pings at 0 and 61.
  ASSERT_TRUE(eventually([&] { return lookups.count() >= 8; }));
  supervisor.join();
  EXPECT_EQ(link->error(), "the gateway closed before printing a descriptor");
  std::ifstream in_calls(calls);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in_calls, line);) lines.push_back(line);
  std::vector<std::string> pings;
  for (const auto& l : lines) {
    if (l == "ping" || l == "server start") pings.push_back(l);
  }
  EXPECT_EQ(pings, (std::vector<std::string>{"ping", "server start", "ping", "server start"}));
}

}  // namespace
}  // namespace korvo_agent::supervisor
