// korvo_client/agent_feed.cpp — the feed's threads (reconcile and commands; the event stream is
// in feed_events.cpp, the passes in feed_pass.cpp), the process-wide slowdown factor and feed
// registry, the handle's commands (run on the daemon by feed_commands.cpp), and the local UTC
// offset.
//
// Lifetime: the AgentFeed handle owns the command sender and the snapshot receiver; the threads
// share one Feed (the endpoint, the timers and the state under its mutex) and one FeedLife.
// Dropping the handle clears FeedLife's alive flag and shuts the event stream down, so a thread
// blocked on an idle daemon's event stream returns at once instead of holding its subscription
// forever; every thread checks the flag after each event and each pass.
#include "korvo_client/agent_feed.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/agent_service.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/internal/feed_state.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/thread_name.h"

namespace korvo_client::control {

namespace {

using internal::Clock;
using internal::Feed;
using internal::FeedLife;
using internal::run_agent_poll;
using internal::run_pass;

// No payload: a wake-up only says "run a pass".
struct Wake {};

// ---- process-wide state ----

std::atomic<std::uint32_t> g_slowdown{kMinFeedSlowdown};

struct RegistryEntry {
  Sender<Wake> signal;
  std::weak_ptr<FeedLife> life;  // lets start() recognise entries of dropped feeds
};

struct Registry {
  std::mutex mu;
  std::vector<RegistryEntry> entries;  // guarded by mu
};

// Never destroyed: detached feed threads may still reach it while the process exits.
Registry& registry() {
  static Registry* const kRegistry = new Registry;
  return *kRegistry;
}

// ---- one feed ----

std::chrono::milliseconds pass_interval_for(const Endpoint& endpoint, bool remote, bool light) {
  using std::chrono::seconds;
  if (!light) return remote ? seconds(5) : seconds(10);
  return std::holds_alternative<SshEndpoint>(endpoint.kind()) ? seconds(5) : seconds(3);
}

void reconcile_loop(std::shared_ptr<Feed> feed, Receiver<Wake> wakes, Receiver<Wake> slowdown,
                    Sender<FeedSnapshot> out) {
  thread_name::set_current("korvo-reconcile");
  FeedLife& life = *feed->life;
  if (!run_pass(*feed, out)) return;
  Clock::time_point next_full = Clock::now() + feed->scaled(feed->pass_interval);
  Clock::time_point next_poll = Clock::now() + feed->scaled(kAgentPollInterval);
  channel::Select select;
  const std::size_t wake_index = select.add(wakes);
  const std::size_t slowdown_index = select.add(slowdown);
  while (life.alive()) {
    const Clock::time_point deadline = feed->light ? next_full : std::min(next_full, next_poll);
    const std::optional<std::size_t> ready = select.ready_until(deadline);
    if (!life.alive()) return;
    if (ready == wake_index || ready == slowdown_index) {
      // Disconnected wake-ups: the command thread and every refresh thread are gone, so the feed
      // was dropped. A disconnected slowdown signal: the registry let go of a dropped feed.
      if (!(ready == wake_index ? wakes.try_recv() : slowdown.try_recv())) return;
      next_full = Clock::now() + feed->scaled(feed->pass_interval);
      if (!run_pass(*feed, out)) return;
      continue;
    }
    if (!feed->light && Clock::now() >= next_poll) {
      next_poll = Clock::now() + feed->scaled(kAgentPollInterval);
      if (!run_agent_poll(*feed, out)) return;
    }
    if (Clock::now() >= next_full) {
      next_full = Clock::now() + feed->scaled(feed->pass_interval);
      if (!run_pass(*feed, out)) return;
    }
  }
}

// Three wake-ups for a Refresh, on a thread of its own so that the command thread goes on. The
// pauses end early when the feed is dropped: nobody wants the passes then.
void start_refresh(const Feed& feed, const Sender<Wake>& wakes) {
  const Clock::duration first = feed.scaled(kRefreshFirstPause, false);
  const Clock::duration second = feed.scaled(kRefreshSecondPause, false);
  try {
    std::thread([wakes, first, second, life = feed.life] {
      (void)wakes.send(Wake{});
      if (life->wait_dropped(first)) return;
      (void)wakes.send(Wake{});
      if (life->wait_dropped(second)) return;
      (void)wakes.send(Wake{});
    }).detach();
  } catch (const std::system_error&) {
    // Without its thread the refresh still reads once.
    (void)wakes.send(Wake{});
  }
}

void command_loop(std::shared_ptr<Feed> feed, Receiver<FeedCommand> commands, Sender<Wake> wakes) {
  thread_name::set_current("korvo-commands");
  for (;;) {
    auto command = commands.recv();
    if (!command) return;  // every sender is gone and nothing is queued
    if (std::holds_alternative<feed_command::Refresh>(*command)) {
      start_refresh(*feed, wakes);
      continue;
    }
    // A burst runs on one client and is followed by a single pass.
    ControlClient client(feed->endpoint);
    run_feed_command(client, *command);
    while (auto more = commands.try_recv()) {
      if (!std::holds_alternative<feed_command::Refresh>(*more)) run_feed_command(client, *more);
    }
    (void)wakes.send(Wake{});
  }
}

// Starts `body` on a detached thread; a thread that cannot be started is simply missing.
template <class Body>
void start_detached(Body&& body) {
  try {
    std::thread(std::forward<Body>(body)).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace

// ---- AgentFeed ----

AgentFeed AgentFeed::start(Endpoint endpoint, bool remote, bool light) {
  return start(std::move(endpoint), remote, light, FeedTiming{});
}

AgentFeed AgentFeed::start(Endpoint endpoint, bool remote, bool light, FeedTiming timing) {
  auto [command_tx, command_rx] = channel::unbounded<FeedCommand>();
  auto [wake_tx, wake_rx] = channel::unbounded<Wake>();
  auto [signal_tx, signal_rx] = channel::bounded<Wake>(1);
  auto [snapshot_tx, snapshot_rx] = channel::unbounded<FeedSnapshot>();
  auto life = std::make_shared<FeedLife>();
  {
    Registry& r = registry();
    std::scoped_lock lock(r.mu);
    // Feeds dropped since the last factor drop would otherwise stay here for good.
    std::erase_if(r.entries, [](RegistryEntry& e) {
      auto other = e.life.lock();
      return !other || !other->alive();
    });
    r.entries.push_back(RegistryEntry{std::move(signal_tx), life});
  }
  const auto interval = pass_interval_for(endpoint, remote, light);
  std::optional<std::filesystem::path> events_path;
  if (const auto* local = std::get_if<UnixEndpoint>(&endpoint.kind()); local && !light) {
    events_path = local->path;
  }
  auto feed = std::make_shared<Feed>(std::move(endpoint), light, interval, timing, life);

  start_detached([feed, wakes = std::move(wake_rx), signal = std::move(signal_rx),
                  out = snapshot_tx]() mutable {
    reconcile_loop(std::move(feed), std::move(wakes), std::move(signal), std::move(out));
  });
  start_detached([feed, commands = std::move(command_rx), wakes = std::move(wake_tx)]() mutable {
    command_loop(std::move(feed), std::move(commands), std::move(wakes));
  });
  if (events_path) {
    start_detached([feed, path = std::move(*events_path), out = std::move(snapshot_tx)]() mutable {
      event_loop(std::move(feed), std::move(path), std::move(out));
    });
  }
  return AgentFeed(std::move(command_tx), std::move(snapshot_rx), std::move(life));
}

AgentFeed::AgentFeed(Sender<FeedCommand> commands, Receiver<FeedSnapshot> snapshots,
                     std::shared_ptr<internal::FeedLife> life)
    : commands_(std::move(commands)), snapshots_(std::move(snapshots)), life_(std::move(life)) {}

AgentFeed::AgentFeed(AgentFeed&& other) noexcept
    : commands_(std::exchange(other.commands_, std::nullopt)),
      snapshots_(std::exchange(other.snapshots_, std::nullopt)),
      life_(std::move(other.life_)) {}

AgentFeed& AgentFeed::operator=(AgentFeed&& other) noexcept {
  if (this != &other) {
    close();
    commands_ = std::exchange(other.commands_, std::nullopt);
    snapshots_ = std::exchange(other.snapshots_, std::nullopt);
    life_ = std::move(other.life_);
  }
  return *this;
}

AgentFeed::~AgentFeed() { close(); }

void AgentFeed::close() {
  // The flag first: a thread that wakes because a channel closed must already see it cleared.
  if (life_) life_->drop();
  commands_.reset();
  snapshots_.reset();
  life_.reset();
}

void AgentFeed::focus_pane(std::string_view pane) {
  queue(feed_command::FocusPane{std::string(pane)});
}
void AgentFeed::rename_tab(std::uint16_t tab, std::string name) {
  queue(feed_command::RenameTab{tab, std::move(name)});
}
void AgentFeed::split(std::string_view direction) {
  queue(feed_command::Split{std::string(direction)});
}
void AgentFeed::new_tab() { queue(feed_command::NewTab{}); }
void AgentFeed::focus_tab(std::uint16_t tab) { queue(feed_command::FocusTab{tab}); }

void AgentFeed::queue(FeedCommand command) {
  if (commands_) (void)commands_->try_send(std::move(command));
}

std::optional<FeedSnapshot> AgentFeed::try_recv() {
  if (!snapshots_) return std::nullopt;
  auto snapshot = snapshots_->try_recv();
  if (!snapshot) return std::nullopt;
  return std::move(*snapshot);
}

// ---- process-wide functions ----

void set_feed_slowdown(std::uint32_t factor) {
  const std::uint32_t clamped = std::clamp(factor, kMinFeedSlowdown, kMaxFeedSlowdown);
  const std::uint32_t old = g_slowdown.exchange(clamped);
  if (clamped >= old) return;
  Registry& r = registry();
  std::scoped_lock lock(r.mu);
  std::erase_if(r.entries, [](const RegistryEntry& e) {
    // A full signal already has a wake pending; only a feed that has ended refuses it.
    auto sent = e.signal.try_send(Wake{});
    return !sent && sent.error() == channel::ChannelError::Disconnected;
  });
}

std::uint32_t feed_slowdown() { return g_slowdown.load(); }

std::size_t internal::feed_registry_size() {
  Registry& r = registry();
  std::scoped_lock lock(r.mu);
  return r.entries.size();
}

std::int64_t utc_offset_from_date_output(std::string_view output) {
  const std::string text = korvo_client::internal::from_utf8_lossy(output);
  return agent_service::parse_utc_offset(text).value_or(0);
}

std::int64_t local_utc_offset() {
  // A function-local static: concurrent first callers wait for the one that runs date.
  static const std::int64_t kOffset = [] {
    auto done = child_process::run(Command("date").arg("+%z"));
    if (!done) return std::int64_t{0};
    return utc_offset_from_date_output(done->stdout_bytes);
  }();
  return kOffset;
}

}  // namespace korvo_client::control
