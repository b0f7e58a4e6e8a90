// korvo_agent/supervisor.h — keeps the daemon's gateway running for the agent's whole life:
// starts it, pairs with it, asks what it allows, hands the token on, publishes the state in the
// shared GatewayLink, and retries with a growing delay when it cannot start. Everything else in
// the agent learns about the gateway only through the link.
//   auto link = std::make_shared<GatewayLink>();
//   std::thread supervisor = start_supervisor(inputs);
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_agent/gateway.h"

namespace korvo_agent::supervisor {

// The agent's shared view of the gateway. Readers copy under the mutex; the supervisor is the
// only writer of the three guarded fields.
class GatewayLink {
 public:
  std::optional<std::string> error() const;
  // Up exactly while an address is published.
  bool is_up() const;
  std::optional<std::string> address() const;
  // The methods the last gateway that was up allowed; kept while the gateway is down.
  std::vector<std::string> allowed() const;

  // Supervisor only: no address, and `error` as the reason; `allowed` is left as it was.
  void mark_down(std::string error);
  // Supervisor only: the new address and allowed list, and no error.
  void mark_up(std::string address, std::vector<std::string> allowed);

  // Set by a retry request to cut the supervisor's current wait short.
  std::atomic<bool> wake{false};

 private:
  mutable std::mutex mu_;  // guards the three fields below
  std::vector<std::string> allowed_;
  std::optional<std::string> address_;
  std::optional<std::string> error_;
};

// The time the supervisor waits by. Tests pass one whose time runs faster.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};
Clock& system_clock();

// Waits are cut into slices of this much so that a stop or a retry takes effect promptly.
inline constexpr std::chrono::milliseconds kWaitSlice{200};
// How often a running gateway is polled.
inline constexpr std::chrono::milliseconds kWatchInterval{500};
// The daemon is pinged at most this often while the gateway keeps failing (sooner after a retry).
inline constexpr std::chrono::seconds kPingInterval{60};
// A gateway that stayed up at least this long counts as having run: its exit restarts it at
// once with the delay back at one second. One that ends sooner is restarted only after the
// current delay, so that a gateway which dies right after coming up is not restarted in a loop.
inline constexpr std::chrono::seconds kStableUptime{10};
// The longest delay between attempts is twice this.
inline constexpr int kMaxHalfDelaySeconds = 15;

struct Inputs {
  std::optional<std::filesystem::path> binary;  // --binary
  AccessOptions access;
  // Receives the token of every successful pairing (the authorization state's set_token).
  std::function<void(std::string)> set_token;
  std::shared_ptr<GatewayLink> link;
  std::shared_ptr<std::atomic<bool>> stop;
  // Where the daemon's executable is: the override when it names a regular file, else the
  // daemon binary lookup. Tests replace it to watch the attempts.
  std::function<std::optional<std::filesystem::path>(const std::optional<std::filesystem::path>&)>
      find_binary;
};

// The lookup `Inputs::find_binary` defaults to.
std::optional<std::filesystem::path> find_executable(
    const std::optional<std::filesystem::path>& binary);

// Runs the supervision loop on the calling thread until `*inputs.stop` is set; a gateway that
// is up then is marked down, reported and killed before it returns.
void supervise(const Inputs& inputs, Clock& clock = system_clock());

// supervise on a new thread named "korvo-gateway-supervisor".
std::thread start_supervisor(Inputs inputs, Clock& clock = system_clock());

// Runs `exe [--session S] words...` with every standard stream on the null device and waits;
// true only when it ran and exited with status 0.
bool run_daemon(const std::filesystem::path& exe, const std::optional<std::string>& session,
                std::initializer_list<std::string_view> words);

}  // namespace korvo_agent::supervisor
