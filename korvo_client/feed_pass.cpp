// korvo_client/feed_pass.cpp — one pass of the agent feed (the chrome reads in parallel, then the
// snapshot compared and stored), the agent poll between passes, and the log of failing reads.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/agent_feed.h"
#include "korvo_client/internal/feed_state.h"
#include "korvo_client/internal/run_parallel.h"
#include "korvo_client/log.h"
#include "korvo_client/overloaded.h"

namespace korvo_client::control {

namespace {

constexpr std::string_view kLogTarget = "korvo_client::control";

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

}  // namespace

namespace internal {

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

bool run_agent_poll(Feed& feed, const Sender<FeedSnapshot>& out) {
  ControlClient client(feed.endpoint);
  auto list = agents(client);
  if (!list) return true;
  std::scoped_lock lock(feed.mu);
  if (!feed.stored || feed.stored->agents == *list) return true;
  feed.stored->agents = std::move(*list);
  return out.send(*feed.stored).has_value();
}

}  // namespace internal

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

}  // namespace korvo_client::control
