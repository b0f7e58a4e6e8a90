// korvo_client/agent_feed.cpp — the feed's three threads, its passes, the process-wide slowdown
// factor and feed registry, and the local UTC offset.
//
// Lifetime: the AgentFeed handle owns the command sender and the snapshot receiver; the threads
// share one Feed (the endpoint, the timers and the state under its mutex) and one FeedLife.
// Dropping the handle clears FeedLife's alive flag and shuts the event stream down, so a thread
// blocked on an idle daemon's event stream returns at once instead of holding its subscription
// forever; every thread checks the flag after each event and each pass.
#include "korvo_client/agent_feed.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/agent_service.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/run_parallel.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/log.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/transport.h"
#include "korvo_client/uhp.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::control {

namespace internal {

// What the feed's threads learn of their owner: whether it still wants the feed, and the event
// stream that dropping it must close. Shared by the handle, the threads and (weakly) the registry.
struct FeedLife {
  bool alive() {
    std::scoped_lock lock(mu);
    return alive_;
  }

  // Waits `pause`, or less when the feed is dropped meanwhile: true when it was dropped.
  bool wait_dropped(channel::Clock::duration pause) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, pause, [&] { return !alive_; });
  }

  // Hands the event thread's open stream over for drop() to close; false (and nothing kept) when
  // the feed is already gone.
  bool attach(std::shared_ptr<const transport::Stream> stream) {
    std::scoped_lock lock(mu);
    if (!alive_) return false;
    events_ = std::move(stream);
    return true;
  }
  void detach() {
    std::scoped_lock lock(mu);
    events_.reset();
  }

  void drop() {
    {
      std::scoped_lock lock(mu);
      alive_ = false;
      if (events_) events_->shutdown();
      events_.reset();
    }
    cv.notify_all();
  }

  std::mutex mu;
  std::condition_variable cv;

 private:
  bool alive_ = true;                                // guarded by mu
  std::shared_ptr<const transport::Stream> events_;  // guarded by mu
};

}  // namespace internal

namespace {

namespace json_read = korvo_client::internal::json_read;
using Clock = channel::Clock;
using internal::FeedLife;

constexpr std::string_view kLogTarget = "korvo_client::control";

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

struct Feed {
  Feed(Endpoint endpoint_in, bool light_in, std::chrono::milliseconds pass_interval_in,
       FeedTiming timing_in, std::shared_ptr<FeedLife> life_in)
      : endpoint(std::move(endpoint_in)),
        light(light_in),
        pass_interval(pass_interval_in),
        timing(timing_in),
        life(std::move(life_in)) {}

  // `base` times the test scale, and times the slowdown factor when `slowed`.
  Clock::duration scaled(std::chrono::milliseconds base, bool slowed = true) const {
    const double factor = slowed ? g_slowdown.load() : 1.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(
        static_cast<double>(base.count()) * factor * timing.scale));
  }

  bool on_unix_socket() const { return std::holds_alternative<UnixEndpoint>(endpoint.kind()); }

  const Endpoint endpoint;
  const bool light;
  const std::chrono::milliseconds pass_interval;
  const FeedTiming timing;
  const std::shared_ptr<FeedLife> life;

  std::mutex mu;                       // the feed state: taken after a pass's reads returned
  std::optional<FeedSnapshot> stored;  // guarded by mu: the last snapshot sent
  ChromeReads reads;                   // guarded by mu
};

std::chrono::milliseconds pass_interval_for(const Endpoint& endpoint, bool remote, bool light) {
  using std::chrono::seconds;
  if (!light) return remote ? seconds(5) : seconds(10);
  return std::holds_alternative<SshEndpoint>(endpoint.kind()) ? seconds(5) : seconds(3);
}

// A job for run_parallel that makes one read on a client of its own and leaves its outcome in
// `slot`; the slot stays empty when the read ends abnormally.
template <class T, class Read>
std::function<void()> read_job(std::optional<std::expected<T, Error>>& slot,
                               const Endpoint& endpoint, Read read) {
  return [&slot, &endpoint, read] {
    ControlClient client(endpoint);
    slot = read(client);
  };
}

// Puts a read's value into the snapshot on success and notes the outcome for the log either way.
template <class T, class Put>
void take_read(ChromeReads& reads, std::string_view name, std::expected<T, std::string>& outcome,
               std::string_view label, Put put) {
  if (outcome) {
    put(std::move(*outcome));
    note_chrome_read(reads, name, std::nullopt, label);
  } else {
    note_chrome_read(reads, name, outcome.error(), label);
  }
}

// One pass: reads everything in parallel, then compares and stores under the feed mutex, and sends
// the new snapshot when it differs. False when the snapshot receiver is gone.
bool run_pass(Feed& feed, const Sender<FeedSnapshot>& out) {
  const bool full = !feed.light;
  const Endpoint& endpoint = feed.endpoint;
  std::optional<std::expected<std::vector<AgentInfo>, Error>> agents_read;
  std::optional<std::expected<std::vector<BarWidget>, Error>> widgets_read;
  std::optional<std::expected<std::vector<Tab>, Error>> tabs_read;
  std::optional<std::expected<AutomationSummary, Error>> automations_read;
  std::optional<std::expected<TaskSummary, Error>> tasks_read;
  std::optional<std::expected<std::string, Error>> focus_read;
  std::vector<std::function<void()>> jobs;
  jobs.push_back(read_job(agents_read, endpoint, [](ControlClient& c) { return agents(c); }));
  jobs.push_back(read_job(widgets_read, endpoint, [](ControlClient& c) { return bar_widgets(c); }));
  jobs.push_back(read_job(tabs_read, endpoint, [](ControlClient& c) { return tabs(c); }));
  if (full) {
    jobs.push_back(read_job(automations_read, endpoint,
                            [](ControlClient& c) { return automation_summary(c); }));
    jobs.push_back(
        read_job(tasks_read, endpoint, [](ControlClient& c) { return task_summary(c); }));
    if (feed.on_unix_socket()) {
      jobs.push_back(
          read_job(focus_read, endpoint, [](ControlClient& c) { return focused_pane(c); }));
    }
  }
  korvo_client::internal::run_parallel(jobs);
  auto agents_got = join_read(std::move(agents_read));
  auto widgets_got = join_read(std::move(widgets_read));
  auto tabs_got = join_read(std::move(tabs_read));
  std::optional<std::expected<AutomationSummary, std::string>> automations_got;
  std::optional<std::expected<TaskSummary, std::string>> tasks_got;
  std::optional<std::string> focused;
  if (full) {
    automations_got = join_read(std::move(automations_read));
    tasks_got = join_read(std::move(tasks_read));
  }
  if (focus_read && *focus_read) focused = std::move(**focus_read);

  std::scoped_lock lock(feed.mu);
  const std::string label = endpoint_label(endpoint);
  FeedSnapshot next = feed.stored.value_or(FeedSnapshot{});
  ChromeReads& reads = feed.reads;
  reads.some_read_succeeded = false;
  take_read(reads, "agent.list", agents_got, label, [&](auto v) { next.agents = std::move(v); });
  take_read(reads, "ui.bar.list", widgets_got, label,
            [&](auto v) { next.bar_widgets = std::move(v); });
  take_read(reads, "tab.list", tabs_got, label, [&](auto v) { next.tabs = std::move(v); });
  if (automations_got) {
    take_read(reads, "automation.list", *automations_got, label, [&](AutomationSummary v) {
      next.automation_counts = AutomationCounts{.enabled = v.enabled, .total = v.total};
    });
  }
  if (tasks_got) {
    take_read(reads, "task.list", *tasks_got, label, [&](TaskSummary v) {
      next.tasks = std::move(v.tasks);
      next.task_counts = TaskCounts{.open = v.open, .total = v.total};
    });
  }
  next.focused_pane = std::move(focused);
  if (!reads.some_read_succeeded) return true;
  if (feed.stored && *feed.stored == next) return true;
  feed.stored = next;
  // Sent under the lock: of two overlapping passes, the window gets last what was stored last.
  return out.send(std::move(next)).has_value();
}

// The cheap check between passes: sends the stored snapshot with the new agents when they
// changed. False when the snapshot receiver is gone.
bool run_agent_poll(Feed& feed, const Sender<FeedSnapshot>& out) {
  ControlClient client(feed.endpoint);
  auto list = agents(client);
  if (!list) return true;
  std::scoped_lock lock(feed.mu);
  if (!feed.stored || feed.stored->agents == *list) return true;
  feed.stored->agents = std::move(*list);
  return out.send(*feed.stored).has_value();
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

// ---- the event stream ----

struct FeedEvent {
  std::string name;
  Json data;  // null when the line had none
};

// An "events.subscribe" subscription on a stream shared with FeedLife, which may shut it down
// from the dropping thread while this one is blocked reading.
class EventLines {
 public:
  explicit EventLines(std::shared_ptr<const transport::Stream> stream)
      : stream_(std::move(stream)), buffer_(uhp::kReadBuffer) {}

  // The next line with a text `event`. Nothing at the end of the stream and on every failure: a
  // read error, a line that is not UTF-8, not JSON or too long, or a line with `error`. Lines that
  // are JSON but no event are skipped.
  std::optional<FeedEvent> next() {
    for (;;) {
      auto line = read_line();
      if (!line) return std::nullopt;
      Json value = parse_json_or_discarded(*line);
      if (value.is_discarded()) return std::nullopt;
      if (!value.is_object()) continue;
      if (json_read::member(value, "error") != nullptr) return std::nullopt;
      auto name = json_read::optional_text(value, "event");
      if (!name) continue;
      FeedEvent event{.name = std::move(*name), .data = Json()};
      if (auto data = value.find("data"); data != value.end()) event.data = std::move(*data);
      return event;
    }
  }

 private:
  // The next line without its line feed (or up to the end of the stream); nothing at the end.
  std::optional<std::string> read_line() {
    std::string line;
    for (;;) {
      if (begin_ == end_) {
        auto n = stream_->read(buffer_);
        if (!n || *n == 0) {
          if (!n || line.empty()) return std::nullopt;
          break;
        }
        begin_ = 0;
        end_ = *n;
      }
      const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
      const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
      const auto feed = std::find(first, last, std::uint8_t{'\n'});
      // A peer must not make us hold an endless line.
      if (line.size() + static_cast<std::size_t>(feed - first) > kMaxRemoteLine)
        return std::nullopt;
      line.append(first, feed);
      begin_ = static_cast<std::size_t>((feed == last ? last : feed + 1) - buffer_.begin());
      if (feed != last) break;
    }
    if (!korvo_protocol::is_valid_utf8(line)) return std::nullopt;
    return line;
  }

  std::shared_ptr<const transport::Stream> stream_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
};

// Opens the API socket and writes the subscription request, as a fresh UHP client would (no auth
// token, so id 1, and no `after_sequence`).
std::optional<EventLines> subscribe(const std::filesystem::path& path, FeedLife& life) {
  auto stream = Endpoint(UnixEndpoint{path}).open();
  if (!stream) return std::nullopt;
  auto shared = std::make_shared<const transport::Stream>(std::move(*stream));
  // Attached before writing, so that a drop during the write already ends it.
  if (!life.attach(shared)) return std::nullopt;
  const std::string line = request_line(1, "events.subscribe", Json::object()) + "\n";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  if (!shared->write_all(bytes) || !shared->flush()) {
    life.detach();
    return std::nullopt;
  }
  return EventLines(std::move(shared));
}

bool relevant_event(std::string_view name) {
  if (name == "terminal.output_ready") return false;
  constexpr std::string_view kPrefixes[] = {"agent.",     "pane.",       "tab.",     "task.",
                                            "workspace.", "automation.", "terminal."};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](std::string_view p) { return name.starts_with(p); });
}

// Brings the stored snapshot's zoomed panes in line with one "pane.zoomed" event and sends it
// when that changed them. False when the snapshot receiver is gone.
bool apply_zoom(Feed& feed, const Json& data, const Sender<FeedSnapshot>& out) {
  auto pane = json_read::optional_text(data, "pane");
  auto enabled = json_read::optional_boolean(data, "enabled");
  if (!pane || !enabled) return true;
  std::scoped_lock lock(feed.mu);
  if (!feed.stored) return true;
  auto& zoomed = feed.stored->zoomed_panes;
  const auto it = std::find(zoomed.begin(), zoomed.end(), *pane);
  if (*enabled == (it != zoomed.end())) return true;
  if (*enabled) {
    zoomed.push_back(std::move(*pane));
  } else {
    zoomed.erase(it);
  }
  return out.send(*feed.stored).has_value();
}

void event_loop(std::shared_ptr<Feed> feed, std::filesystem::path path, Sender<FeedSnapshot> out) {
  thread_name::set_current("korvo-events");
  FeedLife& life = *feed->life;
  const Clock::duration pause = feed->scaled(kResubscribeDelay, false);
  while (life.alive()) {
    if (auto events = subscribe(path, life)) {
      // However this subscription ends, the stream is let go of with it.
      struct Detach {
        FeedLife& life;
        ~Detach() { life.detach(); }
      } detach{life};
      // Catch up on whatever happened while unsubscribed.
      if (!run_pass(*feed, out) || !life.alive()) return;
      while (auto event = events->next()) {
        if (!life.alive()) return;
        if (!relevant_event(event->name)) continue;
        if (event->name == "pane.zoomed" && !apply_zoom(*feed, event->data, out)) return;
        if (!run_pass(*feed, out) || !life.alive()) return;
      }
    }
    if (life.wait_dropped(pause)) return;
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

void run_feed_command(ControlClient& client, const FeedCommand& command) {
  std::visit(Overloaded{
                 [&](const feed_command::FocusPane& c) { (void)focus_pane(client, c.pane); },
                 [&](const feed_command::FocusTab& c) { (void)focus_tab(client, c.tab); },
                 [&](const feed_command::NewTab&) { (void)client.call("tab.new", Json::object()); },
                 [&](const feed_command::CloseTab& c) { (void)close_tab(client, c.tab); },
                 [&](const feed_command::RenameTab& c) { (void)rename_tab(client, c.tab, c.name); },
                 [&](const feed_command::MoveTab& c) { (void)move_tab(client, c.tab, c.to); },
                 [&](const feed_command::Split& c) { (void)split_pane(client, c.direction); },
                 [](const feed_command::Refresh&) {},
             },
             command);
}

void note_chrome_read(ChromeReads& record, std::string_view read,
                      std::optional<std::string_view> failure, std::string_view endpoint) {
  if (!failure) {
    record.some_read_succeeded = true;
    if (auto it = record.failures.find(read); it != record.failures.end()) {
      record.failures.erase(it);
      log::warn(kLogTarget, "chrome read recovered",
                {{"endpoint", std::string(endpoint)}, {"read", std::string(read)}});
    }
    return;
  }
  auto it = record.failures.find(read);
  if (it != record.failures.end() && it->second == *failure) return;
  log::warn(kLogTarget, "chrome read failed; showing its last value",
            {{"endpoint", std::string(endpoint)},
             {"read", std::string(read)},
             {"error", std::string(*failure)}});
  record.failures.insert_or_assign(std::string(read), std::string(*failure));
}

std::string endpoint_label(const Endpoint& endpoint) {
  return std::visit(Overloaded{
                        [](const UnixEndpoint&) { return std::string("local"); },
                        [](const TcpEndpoint& e) { return "gateway " + e.address; },
                        [](const SshEndpoint& e) { return "ssh " + e.target.destination; },
                    },
                    endpoint.kind());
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
