// korvo/gui/tolka_state.h — the chat's shared state as agent connections change it: which remote
// agents the chat watches (each registration with its own generation, so that a late result of a
// replaced one changes nothing), the members it shows, and the wake of the poller thread. One
// per process; any thread; the mutex is held only while the lists change. What the chat's own
// code does around a connection (details, outbox, daemon list, delivery) is behind TolkaJobs.
//   auto generation = register_tolka_agent(state, "build", "tcp://10.0.0.2:7000");
//   post_tolka_event(state, jobs, "build", generation, event);
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korvo::gui {

struct TolkaMember {
  enum State : std::uint8_t { Registered = 1, Reached = 2 };
  std::string name;
  std::string address;
  State state = Registered;
  std::vector<std::string> outbox;  // lines waiting for the agent
  friend bool operator==(const TolkaMember&, const TolkaMember&) = default;
};

struct WatchedAgent {
  std::string name;
  std::string address;
  std::uint64_t generation = 0;
  std::chrono::steady_clock::time_point registered_at;
};

// What a successful connection brings; the chat's own record.
struct TolkaConnectEvent {
  std::string detail;
};

// The chat's work around a connection: loading the agent's details (no lock held), handing the
// event to the outbox (under the state's lock), publishing the daemons and starting a delivery
// (no lock held); and the offline outbox of an agent at registration.
class TolkaJobs {
 public:
  virtual ~TolkaJobs() = default;
  virtual std::string load_agent_details(const std::string& name) = 0;
  virtual void deliver_outbox(const std::string& name, const TolkaConnectEvent& event,
                              const std::string& details) = 0;
  virtual void publish_daemons() = 0;
  virtual void spawn_outbox_delivery(const std::string& name) = 0;
  virtual std::vector<std::string> offline_outbox(const std::string& name) = 0;
};

struct TolkaState {
  std::mutex mu;
  std::vector<WatchedAgent> watched;  // guarded by mu, in registration order
  std::uint64_t registrations = 0;    // guarded by mu
  // The members the views read: replaced whole on every change.
  std::shared_ptr<const std::vector<TolkaMember>> members =
      std::make_shared<const std::vector<TolkaMember>>();  // guarded by mu

  std::mutex wake_mu;
  bool wake = false;  // guarded by wake_mu
  std::condition_variable wake_cv;
};

// Watches `name` at `address` afresh (an older registration of the name goes) and shows it as a
// registered member; returns the registration's generation.
std::uint64_t register_tolka_agent(TolkaState& state, TolkaJobs& jobs, const std::string& name,
                                   const std::string& address);
// A connection to `name` made for registration `generation` succeeded: ignored when the name is
// no longer watched under that generation.
void post_tolka_event(TolkaState& state, TolkaJobs& jobs, const std::string& name,
                      std::uint64_t generation, const TolkaConnectEvent& event);
// Sets the poller's wake flag and signals it once.
void wake_tolka_poller(TolkaState& state);
// For the poller: waits until woken or `timeout`; true when woken (the flag is cleared).
bool wait_tolka_wake(TolkaState& state, std::chrono::milliseconds timeout);
// (name, display name) of the reached members, in list order.
std::vector<std::pair<std::string, std::string>> collect_member_names(
    const std::vector<TolkaMember>& members);

}  // namespace korvo::gui
