// korvo_agent/watch/changes.h — what a live stream makes of the daemon's events: the names of
// the device's views each event touches (its topics), gathered with the panes whose output is
// ready into windows of 300 ms, so that the device gets one "changed" line per window however
// many events came. Pure: the caller passes the instant in.
//   changes.take_line(line, clock.now());
//   if (auto line = changes.take_due(clock.now())) send_json_line(send, *line);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "korvo_agent/watch/clock.h"
#include "korvo_client/json_fwd.h"

namespace korvo_agent::watch {

using korvo_client::Json;

// A window opens with the first event that touches a topic and closes this long after it; events
// that come meanwhile join it, and none extends it.
inline constexpr std::chrono::milliseconds kChangeWindow{300};
// Pane ids one change line carries at most; the output of further panes still counts.
inline constexpr std::size_t kMaxPanes = 32;

// The topics of an event name: "output" for exactly "terminal.output_ready"; by the part before
// the first "." (the whole name when there is none, matched exactly): "tab" and "workspace" give
// "workspaces", "pane" and "agent" give "agents" and "mission", "task" gives "tasks" and
// "mission"; anything else none.
std::span<const std::string_view> topics_for(std::string_view event);

// Whether the event stands for a change of everything: its name ends with "resync_required".
bool is_resync(std::string_view event);

// The topics a resync stands for: every one but "output".
std::span<const std::string_view> resync_topics();

class Changes {
 public:
  // One line of the event feed, taken at `now`. A line that is not a JSON object with a string
  // "event" is ignored. A non-negative integer "sequence" raises the last sequence; the event's
  // topics (all of resync_topics for a resync) join the window, and for "terminal.output_ready"
  // the string at "data" "pane_id" joins its panes while fewer than kMaxPanes are there. The
  // first topic of a window opens it, kChangeWindow from `now`.
  void take_line(std::string_view line, TimePoint now);

  // When the open window closes; nothing while none is open.
  std::optional<TimePoint> window_deadline() const { return deadline_; }

  // Once the open window's deadline has passed at `now`: its line {"event":"changed","topics":
  // [...],"seq":N,"panes":[...]} (topics and panes in byte order, "panes" only when there are
  // any), and the window is closed and emptied. Nothing before that.
  std::optional<Json> take_due(TimePoint now);

  std::uint64_t last_sequence() const { return last_sequence_; }

 private:
  std::set<std::string, std::less<>> topics_;
  std::set<std::string, std::less<>> panes_;
  std::uint64_t last_sequence_ = 0;
  std::optional<TimePoint> deadline_;
};

}  // namespace korvo_agent::watch
