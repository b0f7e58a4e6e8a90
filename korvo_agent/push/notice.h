// korvo_agent/push/notice.h — what is worth a push notification: the memory of one machine's
// agent states, the notices a new agent list gives against it (an agent that finished its work,
// one that started to wait for input), their texts, which feed events may change the states, and
// how soon a machine is asked again. Pure: values in, values out.
//   AttentionWatch watch{"local"};
//   for (const Notice& n : watch.observe(agent_list)) deliver(n);
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_agent::push {

using korvo_client::Json;

// A collapse id never exceeds this many bytes.
inline constexpr std::size_t kMaxCollapseId = 64;
// A machine is asked this often while one of its agents works or waits ...
inline constexpr std::chrono::seconds kBusyPoll{10};
// ... and this often otherwise.
inline constexpr std::chrono::seconds kIdlePoll{30};

enum class NoticeKind { Finished, Waiting };

// One notification to send.
struct Notice {
  std::string collapse_id;  // at most kMaxCollapseId bytes
  std::string title;
  std::string body;  // may be empty

  friend bool operator==(const Notice&, const Notice&) = default;
};

// The member `key` of `agent` as text: a string as it is, a number as its decimal text, anything
// else (or no such member) as "".
std::string text_field(const Json& agent, std::string_view key);

// The notice for the agent `agent` in pane `pane` of the machine `machine` ("local", or a saved
// machine's id): "<label> finished" or "<label> is waiting your input" with the kind label of
// its "agent" ("An agent" when empty); the body its first non-empty "agent_session_title",
// "name" or "workspace_name"; the collapse id "korvo-done-…" or "korvo-blocked-…" with the
// machine and the pane, cut to kMaxCollapseId bytes on a character boundary.
Notice notice(NoticeKind kind, std::string_view machine, std::string_view pane, const Json& agent);

// The memory of one machine's agents.
struct AttentionWatch {
  explicit AttentionWatch(std::string machine_key) : machine(std::move(machine_key)) {}

  std::string machine;                      // "local" or the saved machine's id
  std::map<std::string, std::string> last;  // pane id -> the status last seen
  bool primed = false;                      // false until a first list was observed

  // The notices of `agent_list` (an "agent.list" result) in the order of its agents: "done"
  // after "working" is Finished, "blocked" after anything but "blocked" (or a pane not seen
  // before) is Waiting; nothing at all while not primed. Afterwards the memory holds exactly
  // this list's panes (a later duplicate pane wins) and the watch is primed. A value that is not
  // an object with an "agents" array counts as no agents.
  std::vector<Notice> observe(const Json& agent_list);

  // Forgets every state and unprimes, so that the next list only records.
  void clear() {
    last.clear();
    primed = false;
  }
};

// Whether one event line of the feed may change agent states: a JSON object whose "event" text
// ends with "resync_required" or names an agent topic ("pane." or "agent." events).
bool concerns_agents(std::string_view line);

// kBusyPoll when any agent of `agent_list` is "working" or "blocked", else kIdlePoll.
std::chrono::seconds next_poll(const Json& agent_list);

}  // namespace korvo_agent::push
