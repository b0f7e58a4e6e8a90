// korvo_agent/supervisor.cpp — the gateway supervision loop and the shared link.
#include "korvo_agent/supervisor.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/transport.h"
#include "korvo_client/uhp.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::supervisor {
namespace {

namespace fs = std::filesystem;
using Instant = std::chrono::steady_clock::time_point;

class SystemClock final : public Clock {
 public:
  Instant now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

void say(std::string_view line) { fmt::print(stderr, "korvo-agent: {}\n", line); }

// Waits until `duration` has passed, in slices, ending early on stop or wake. It never clears
// `wake` itself.
void wait_for(Clock& clock, const Inputs& in, std::chrono::milliseconds duration) {
  const Instant deadline = clock.now() + duration;
  for (;;) {
    if (in.stop->load() || in.link->wake.load()) return;
    const Instant now = clock.now();
    if (now >= deadline) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    clock.sleep_for(std::min(left, kWaitSlice));
  }
}

// The methods the gateway allows, or none when it cannot tell us.
std::vector<std::string> allowed_methods(const std::string& address, const std::string& token) {
  korvo_client::uhp::UhpClient client{
      token, korvo_client::control::Endpoint(korvo_client::control::TcpEndpoint{address})};
  auto capabilities = client.capabilities();
  if (!capabilities) return {};
  return std::move(capabilities->allowed_methods);
}

int next_delay(int delay) { return 2 * std::min(delay, kMaxHalfDelaySeconds); }

}  // namespace

std::optional<std::string> GatewayLink::error() const {
  std::scoped_lock lock(mu_);
  return error_;
}
bool GatewayLink::is_up() const {
  std::scoped_lock lock(mu_);
  return address_.has_value();
}
std::optional<std::string> GatewayLink::address() const {
  std::scoped_lock lock(mu_);
  return address_;
}
std::vector<std::string> GatewayLink::allowed() const {
  std::scoped_lock lock(mu_);
  return allowed_;
}
void GatewayLink::mark_down(std::string error) {
  std::scoped_lock lock(mu_);
  address_.reset();
  error_ = std::move(error);
}
void GatewayLink::mark_up(std::string address, std::vector<std::string> allowed) {
  std::scoped_lock lock(mu_);
  address_ = std::move(address);
  allowed_ = std::move(allowed);
  error_.reset();
}

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

std::optional<fs::path> find_executable(const std::optional<fs::path>& binary) {
  if (binary) {
    std::error_code ec;
    if (fs::is_regular_file(*binary, ec)) return *binary;
  }
  return korvo_client::discovery::dasko_binary();
}

bool run_daemon(const fs::path& exe, const std::optional<std::string>& session,
                std::initializer_list<std::string_view> words) {
  korvo_client::Command command(exe);
  if (session) command.arg("--session").arg(*session);
  for (std::string_view w : words) command.arg(std::string(w));
  korvo_client::UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.get() < 0) return false;
  namespace transport = korvo_client::transport;
  auto pid = transport::internal::spawn_process(transport::internal::exec_image(command),
                                                {null.get(), null.get(), null.get()});
  if (!pid) return false;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(*pid, &status, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    break;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void supervise(const Inputs& in, Clock& clock) {
  const auto find = in.find_binary ? in.find_binary : find_executable;
  int delay = 1;
  std::optional<Instant> last_ping;
  while (!in.stop->load()) {
    const auto exe = find(in.binary);
    if (!exe) {
      in.link->mark_down("could not find the `dasko` binary");
      wait_for(clock, in, std::chrono::seconds(delay));
      in.link->wake.store(false);
      delay = next_delay(delay);
      continue;
    }

    std::optional<Error> failure;
    auto gateway = Gateway::start(*exe, in.access);
    std::optional<std::string> token;
    if (!gateway) {
      failure = gateway.error();
    } else if (auto paired = pair(*gateway); !paired) {
      failure = paired.error();
      gateway->stop();
    } else {
      token = std::move(*paired);
    }

    if (!failure) {
      const std::string address = gateway->descriptor().address;
      auto allowed = allowed_methods(address, *token);
      if (in.set_token) in.set_token(*token);
      in.link->mark_up(address, std::move(allowed));
      in.link->wake.store(false);
      say("gateway is up");
      const Instant up_since = clock.now();
      while (!in.stop->load()) {
        auto exited = gateway->has_exited();
        if (!exited || *exited) break;
        wait_for(clock, in, kWatchInterval);
        in.link->wake.store(false);
      }
      in.link->mark_down("the gateway stopped; starting it again");
      say("gateway stopped");
      gateway->stop();
      if (clock.now() - up_since >= kStableUptime) {
        delay = 1;
      } else if (!in.stop->load()) {
        wait_for(clock, in, std::chrono::seconds(delay));
        in.link->wake.store(false);
        delay = next_delay(delay);
      }
      continue;
    }

    const std::string text = failure->message();
    in.link->mark_down(text);
    say(fmt::format("gateway is down: {}", text));
    const bool woken = in.link->wake.exchange(false);
    const Instant now = clock.now();
    if (woken || !last_ping || now - *last_ping >= kPingInterval) {
      last_ping = now;
      if (!run_daemon(*exe, in.access.session, {"ping"})) {
        say("the Dasko server is not running; starting it");
        run_daemon(*exe, in.access.session, {"server", "start"});
      }
    }
    wait_for(clock, in, std::chrono::seconds(delay));
    delay = next_delay(delay);
  }
}

std::thread start_supervisor(Inputs inputs, Clock& clock) {
  return std::thread([inputs = std::move(inputs), &clock] {
    korvo_client::thread_name::set_current("korvo-gateway-supervisor");
    supervise(inputs, clock);
  });
}

}  // namespace korvo_agent::supervisor
