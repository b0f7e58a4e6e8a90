// korvo_client/agent_feed.h — keeps a window's copy of the daemon's lists current without ever
// blocking the UI thread: agents, tabs, status-bar widgets, tasks and their counts, automation
// counts, zoomed panes and the focused pane. Three threads per feed: "korvo-reconcile" reads the
// lists on a timer and on demand, "korvo-events" follows the daemon's event stream (full feeds on
// the local socket only), "korvo-commands" carries the window's layout commands to the daemon.
// A complete FeedSnapshot reaches the window only when something changed; the window drains them
// on its tick. A process-wide slowdown factor stretches every feed's timers in the background.
//   auto feed = AgentFeed::start(Endpoint(UnixEndpoint{api_socket}), false, false);
//   feed.focus_pane("%3");
//   while (auto snapshot = feed.try_recv()) show(*snapshot);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/channel.h"
#include "korvo_client/control.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/tasks.h"

namespace korvo_client::control {

// Between full passes only the agent list is read, this often (times the slowdown factor).
inline constexpr std::chrono::milliseconds kAgentPollInterval{1200};
// After a failed subscription or a broken event stream the event thread waits this long.
inline constexpr std::chrono::milliseconds kResubscribeDelay{500};
// A Refresh wakes the reconciliation at once and again after these pauses: the daemon may still
// be settling a layout change when the first read arrives.
inline constexpr std::chrono::milliseconds kRefreshFirstPause{350};
inline constexpr std::chrono::milliseconds kRefreshSecondPause{900};
// The slowdown factor always lies in this range.
inline constexpr std::uint32_t kMinFeedSlowdown = 1;
inline constexpr std::uint32_t kMaxFeedSlowdown = 20;

struct TaskCounts {
  std::uint32_t open = 0;
  std::uint32_t total = 0;
  friend bool operator==(const TaskCounts&, const TaskCounts&) = default;
};

struct AutomationCounts {
  std::uint32_t enabled = 0;
  std::uint32_t total = 0;
  friend bool operator==(const AutomationCounts&, const AutomationCounts&) = default;
};

// One complete picture of the daemon's lists. Every snapshot a feed sends is an independent copy.
// A light feed leaves tasks, counts, zoomed and focused panes empty.
struct FeedSnapshot {
  // Declared here and defined in feed_snapshot.cpp: each copy, move and comparison of the record's
  // lists is compiled once there, not in every file that holds a snapshot.
  FeedSnapshot();
  FeedSnapshot(const FeedSnapshot&);
  FeedSnapshot(FeedSnapshot&&) noexcept;
  FeedSnapshot& operator=(const FeedSnapshot&);
  FeedSnapshot& operator=(FeedSnapshot&&) noexcept;
  ~FeedSnapshot();

  std::vector<AgentInfo> agents;
  std::vector<BarWidget> bar_widgets;
  std::vector<Tab> tabs;
  std::vector<tasks::Task> tasks;
  TaskCounts task_counts;
  std::vector<std::string> zoomed_panes;  // no duplicates, in the order they were zoomed
  std::optional<std::string> focused_pane;
  AutomationCounts automation_counts;

  friend bool operator==(const FeedSnapshot&, const FeedSnapshot&);
};

// The layout commands a feed carries to the daemon, in the order of their kinds.
namespace feed_command {
struct FocusPane {
  std::string pane;
};
struct FocusTab {
  std::uint16_t tab = 0;
};
struct NewTab {};
struct CloseTab {
  std::uint16_t tab = 0;
};
struct RenameTab {
  std::uint16_t tab = 0;
  std::string name;
};
struct MoveTab {
  std::uint16_t tab = 0;
  std::uint16_t to = 0;
};
struct Split {
  std::string direction;
};
// Reads the lists now and twice more while the daemon settles; sends nothing to the daemon.
struct Refresh {};
}  // namespace feed_command

using FeedCommand =
    std::variant<feed_command::FocusPane, feed_command::FocusTab, feed_command::NewTab,
                 feed_command::CloseTab, feed_command::RenameTab, feed_command::MoveTab,
                 feed_command::Split, feed_command::Refresh>;

// How long a feed waits between its steps. The program keeps the default; tests shrink every
// pause by one factor so that the timers' proportions stay those of the program.
struct FeedTiming {
  double scale = 1.0;  // multiplies every interval, pause and delay of the feed
};

namespace internal {
struct FeedLife;  // agent_feed.cpp

// How many feeds the registry holds a slowdown signal for; open to tests, which check that
// dropped feeds do not pile up.
std::size_t feed_registry_size();
}  // namespace internal

// A running feed. Move-only. Dropping it ends the feed: its threads notice and end (the event
// thread's subscription is closed at once; the others end within the last Refresh's 1.25 s).
class AgentFeed {
 public:
  // Starts the feed's threads for its own copy of `endpoint`. A light feed reads only agents,
  // status-bar widgets and tabs, has no agent poll and no event thread; the event thread also
  // runs only for a Unix endpoint. Full passes come every 10 s (5 s when `remote`); a light feed
  // every 3 s (5 s over ssh). Never fails: a thread that cannot be started is missing.
  static AgentFeed start(Endpoint endpoint, bool remote, bool light);
  static AgentFeed start(Endpoint endpoint, bool remote, bool light, FeedTiming timing);

  AgentFeed(AgentFeed&& other) noexcept;
  AgentFeed& operator=(AgentFeed&& other) noexcept;
  AgentFeed(const AgentFeed&) = delete;
  AgentFeed& operator=(const AgentFeed&) = delete;
  ~AgentFeed();

  // Queue a command without waiting; dropped when the command thread has ended.
  void focus_pane(std::string_view pane);
  void rename_tab(std::uint16_t tab, std::string name);
  void split(std::string_view direction);
  void new_tab();
  void focus_tab(std::uint16_t tab);
  // Any command, also the kinds the window queues itself (CloseTab, MoveTab, Refresh).
  void queue(FeedCommand command);

  // The oldest snapshot not yet taken, without waiting; nullopt when there is none.
  std::optional<FeedSnapshot> try_recv();

 private:
  AgentFeed(Sender<FeedCommand> commands, Receiver<FeedSnapshot> snapshots,
            std::shared_ptr<internal::FeedLife> life);
  void close();

  std::optional<Sender<FeedCommand>> commands_;  // nullopt once moved from or closed
  std::optional<Receiver<FeedSnapshot>> snapshots_;
  std::shared_ptr<internal::FeedLife> life_;
};

// Clamps `factor` to kMinFeedSlowdown..kMaxFeedSlowdown and stores it for every feed of the
// process; when it is smaller than before, every live feed runs a pass at once. The application
// sets 1 when it becomes active and 3 when it goes to the background. Any thread.
void set_feed_slowdown(std::uint32_t factor);
// The factor in force.
std::uint32_t feed_slowdown();

// Runs one command on `client`: the layout method of each kind ("tab.new" with empty params for
// NewTab); Refresh does nothing here. Failures are dropped: the next pass shows the real layout.
void run_feed_command(ControlClient& client, const FeedCommand& command);

// Which of a feed's periodic reads are failing, kept across passes, so that each failure and its
// recovery are logged once.
struct ChromeReads {
  bool some_read_succeeded = false;  // in the current pass; cleared when a pass starts
  std::map<std::string, std::string, std::less<>> failures;  // read name to its failure text
};

// Notes one read's outcome (`failure` nullopt: it succeeded). Logs "chrome read failed; showing
// its last value" (endpoint, read, error) for a failure text not yet noted for the read, and
// "chrome read recovered" (endpoint, read) for the first success after failures.
void note_chrome_read(ChromeReads& record, std::string_view read,
                      std::optional<std::string_view> failure, std::string_view endpoint);

// How the log names an endpoint: "local", "gateway <address>" or "ssh <destination>".
std::string endpoint_label(const Endpoint& endpoint);

// The local time zone's offset from UTC in seconds east, from `date +%z`; 0 when date cannot be
// run or prints anything else. Worked out once per process; concurrent first calls wait for it.
std::int64_t local_utc_offset();

// local_utc_offset's reading of what `date +%z` printed: invalid UTF-8 is replaced, then the
// text must be "+hhmm" or "-hhmm" with white space around it; anything else gives 0.
std::int64_t utc_offset_from_date_output(std::string_view output);

}  // namespace korvo_client::control
