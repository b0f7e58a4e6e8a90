// The control's operations: each changes the record under the lock and hands the blocking part to
// an unnamed worker. A worker that cannot start undoes its operation's change and shows
// jobs::kSpawnFailed.
#include "korvo/gui/remote_access/control.h"

#include <system_error>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/remote_access/internal/shared.h"
#include "korvo_client/agent_service.h"
#include "korvo_client/thread_name.h"

namespace korvo::gui::remote_access {
namespace {

namespace agent = korvo_client::agent_service;

// After a device changed: the fresh status when the connector answers; else the failure's text.
template <typename T>
void store_device_change(Control::Shared& shared, const std::expected<T, korvo_client::Error>& r) {
  if (!r) {
    shared.set_error(r.error().message());
    return;
  }
  auto fresh = agent::status();
  // The device change itself went through, so a failed status read shows no error and leaves the
  // earlier status in place.
  if (!fresh) return;
  std::scoped_lock lock(shared.mu);
  shared.state.status = std::move(*fresh);
}

// The install of turn_on, in its turn among the service commands. Each worker owns its turn, so
// that the next command may go as soon as this one is done.
void install(Control::Shared& shared, std::shared_ptr<ServiceQueue::Turn> turn,
             std::uint64_t switches, bool check_restart) {
  turn->wait();
  auto installed = agent::run_agent("service", "install");
  bool overtaken = false;
  bool left_on_while_off = false;
  {
    std::scoped_lock lock(shared.mu);
    // The counter moves with each turn_on and turn_off. If this install was asked for at 3 and a
    // turn_off has since made it 4, the record belongs to that later call.
    overtaken = shared.state.switches != switches;
    if (!installed) {
      // A later turn_on or turn_off owns the record now; this failure leaves nothing running.
      if (overtaken) return;
      // reset_off clears the error too, so the text has to be set after it.
      shared.reset_off();
      shared.state.error = installed.error().message();
      return;
    }
    // Switched off meanwhile without a turn_off (start_poll(false)), whose uninstall would follow
    // this install: the service just started must not stay reachable behind an Off switch.
    left_on_while_off = !shared.state.enabled && !overtaken;
  }
  if (left_on_while_off) {
    // Runs while this worker still owns its turn, so no later service command can come between the
    // install and its removal.
    auto removed = agent::run_agent("service", "uninstall");
    if (!removed) shared.set_error(removed.error().message());
    return;
  }
  // Given up before the restart check, whose wait for a status would otherwise hold back the next
  // service command.
  turn.reset();
  if (check_restart && !overtaken) restart_if_needed(shared);
}

void uninstall(Control::Shared& shared, std::shared_ptr<ServiceQueue::Turn> turn) {
  turn->wait();
  auto removed = agent::run_agent("service", "uninstall");
  if (!removed) shared.set_error(removed.error().message());
}

}  // namespace

// Call with `mu` held, as `workers` is changed here without locking. The count goes up before the
// job starts, so nobody waiting for idle can miss a job that is about to run; a failed start takes
// it back.
bool Control::Shared::spawn(std::function<void()> job) {
  ++workers;
  // `self` keeps the record alive until the job is done, which is why the operations' jobs may
  // hold it by plain reference.
  auto started = jobs::spawn_job([self = shared_from_this(), job = std::move(job)] {
    job();
    std::scoped_lock lock(self->mu);
    if (--self->workers == 0) self->idle.notify_all();
  });
  if (started) return true;
  --workers;
  return false;
}

// Takes `mu` itself, so it is for workers that do not hold it; code already under the lock writes
// `state.error` directly.
void Control::Shared::set_error(std::string text) {
  std::scoped_lock lock(mu);
  state.error = std::move(text);
}

// Call with `mu` held. It leaves `switches` alone: only a turn_on or turn_off may make a running
// install look overtaken.
void Control::Shared::reset_off() {
  state.enabled = false;
  state.status.reset();
  state.pairing_code.reset();
  state.error.reset();
  state.log_lines.clear();
  state.minting = false;
  state.show_log = false;
  state.phase = ConnectorPhase::Off;
}

// `prefix` is read only after the command has failed, so the text it views must outlive the whole
// run.
void run_restart(Control::Shared& shared, std::shared_ptr<ServiceQueue::Turn> turn,
                 std::string_view prefix) {
  turn->wait();
  auto restarted = agent::run_agent("service", "restart");
  if (!restarted) shared.set_error(std::string(prefix) + restarted.error().message());
}

Control::Control(std::shared_ptr<Clock> clock, std::function<bool()> app_active)
    : shared_(std::make_shared<Shared>(std::move(clock), std::move(app_active))) {}

// The stop request comes first to cut sleeps short. The poll thread is joined before `mu` is
// taken, so it can still use the lock on its way out, and the wait on `idle` releases `mu`, which
// each worker needs to count itself out.
Control::~Control() {
  shared_->stopping.request_stop();
  if (poll_thread_.joinable()) poll_thread_.join();
  std::unique_lock lock(shared_->mu);
  shared_->idle.wait(lock, [&] { return shared_->workers == 0; });
}

void Control::start_poll_thread() {
  // The exception is caught inside the callable, so call_once takes a failed start as done and
  // later calls do not try again.
  std::call_once(poll_started_, [this] {
    try {
      poll_thread_ = std::thread([shared = shared_] {
        korvo_client::thread_name::set_current("korvo-remote-access");
        poll_loop(*shared);
      });
    } catch (const std::system_error&) {
      // Without the poll the switch still works; the picture only stays as the workers left it.
    }
  });
}

void Control::turn_on(bool check_restart) {
  {
    std::scoped_lock lock(shared_->mu);
    auto& s = shared_->state;
    // `mu` is held from this copy to the rollback, so no other thread sees the half-made change.
    // Restoring it also takes back the `switches` step, so an install already running still counts
    // as current.
    const RemoteAccessState before = s;
    s.enabled = true;
    s.phase = ConnectorPhase::Starting;
    s.busy_since = shared_->clock->now();
    s.error.reset();
    const std::uint64_t switches = ++s.switches;
    // Asked for under the same lock as the switch count, so commands queue in the order the
    // switches were made.
    auto turn = shared_->services.ask();
    Shared& shared = *shared_;
    if (!shared_->spawn([&shared, turn, switches, check_restart]() mutable {
          install(shared, std::move(turn), switches, check_restart);
        })) {
      s = before;
      s.error = std::string(jobs::kSpawnFailed);
    }
  }
  // Reached after a failed spawn as well, and with `mu` already released.
  start_poll_thread();
}

void Control::turn_off() {
  std::scoped_lock lock(shared_->mu);
  auto& s = shared_->state;
  const RemoteAccessState before = s;
  shared_->reset_off();
  // Tells an install still running that it has been overtaken, so its failure text does not appear
  // over the Off state.
  ++s.switches;
  auto turn = shared_->services.ask();
  Shared& shared = *shared_;
  if (!shared_->spawn([&shared, turn]() mutable { uninstall(shared, std::move(turn)); })) {
    s = before;
    s.error = std::string(jobs::kSpawnFailed);
  }
}

// Leaves `switches` as it is: a restart does not overtake an install, whose failure may still
// reset the record to Off.
void Control::restart() {
  std::scoped_lock lock(shared_->mu);
  auto& s = shared_->state;
  const RemoteAccessState before = s;
  s.error.reset();
  s.phase = ConnectorPhase::Starting;
  s.busy_since = shared_->clock->now();
  auto turn = shared_->services.ask();
  Shared& shared = *shared_;
  if (!shared_->spawn([&shared, turn]() mutable {
        run_restart(shared, std::move(turn), kRestartFailedPrefix);
      })) {
    s = before;
    s.error = std::string(jobs::kSpawnFailed);
  }
}

void Control::retry() {
  std::scoped_lock lock(shared_->mu);
  Shared& shared = *shared_;
  // Takes no turn, since this is a request to the connector and not a service command.
  if (!shared_->spawn([&shared] {
        auto done = agent::retry();
        if (!done) shared.set_error(done.error().message());
      })) {
    shared_->state.error = std::string(jobs::kSpawnFailed);
  }
}

void Control::lower_level(std::string endpoint_id, Level level) {
  std::scoped_lock lock(shared_->mu);
  Shared& shared = *shared_;
  // The job owns the id because it may run after this call has returned.
  if (!shared_->spawn([&shared, id = std::move(endpoint_id), level] {
        store_device_change(shared, agent::lower_level(id, level));
      })) {
    shared_->state.error = std::string(jobs::kSpawnFailed);
  }
}

void Control::revoke(std::string endpoint_id) {
  std::scoped_lock lock(shared_->mu);
  Shared& shared = *shared_;
  if (!shared_->spawn([&shared, id = std::move(endpoint_id)] {
        store_device_change(shared, agent::revoke(id));
      })) {
    shared_->state.error = std::string(jobs::kSpawnFailed);
  }
}

void Control::new_code(Level level) {
  std::scoped_lock lock(shared_->mu);
  auto& s = shared_->state;
  if (s.minting) return;
  // Each way out of the request has to clear this flag again, the failed spawn included, or later
  // calls would return above without doing anything.
  s.minting = true;
  s.error.reset();
  Shared& shared = *shared_;
  if (!shared_->spawn([&shared, level] {
        auto code = agent::new_code(level);
        std::scoped_lock lock(shared.mu);
        shared.state.minting = false;
        if (code) {
          shared.state.pairing_code = std::move(*code);
        } else {
          shared.state.error = code.error().message();
        }
      })) {
    s.minting = false;
    s.error = std::string(jobs::kSpawnFailed);
  }
}

void Control::clear_code() {
  std::scoped_lock lock(shared_->mu);
  shared_->state.pairing_code.reset();
}

void Control::start_poll(bool enabled) {
  if (enabled) {
    turn_on(true);
    return;
  }
  std::scoped_lock lock(shared_->mu);
  // Neither raises `switches` nor queues an uninstall; an install under way finds `enabled` false
  // with an unchanged count and removes the service itself.
  shared_->state.enabled = false;
}

RemoteAccessSnapshot Control::snapshot() const {
  std::scoped_lock lock(shared_->mu);
  // The returned copy is built before `lock` is released, so its fields belong together.
  return shared_->state;
}

// Covers only jobs started through spawn; the poll thread is not counted and may still be running
// when this returns true.
bool Control::wait_idle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mu);
  return shared_->idle.wait_for(lock, timeout, [&] { return shared_->workers == 0; });
}

}  // namespace korvo::gui::remote_access
