// korvo_agent/push/notice.cpp — agent states compared, and the texts of a notice.
#include "korvo_agent/push/notice.h"

#include <algorithm>

#include <fmt/format.h>

#include "korvo_agent/watch/changes.h"
#include "korvo_client/agents.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"

namespace korvo_agent::push {
namespace {

// An event line carries a flat object; this is far deeper, and a deeper line is not looked at.
constexpr std::size_t kEventDepthLimit = 128;

// The pointer leads into `agent_list` and is valid no longer than that. Null lets callers treat a
// malformed answer like a list without agents.
const Json* agents_of(const Json& agent_list) {
  if (!agent_list.is_object()) return nullptr;
  const auto it = agent_list.find("agents");
  return it != agent_list.end() && it->is_array() ? &*it : nullptr;
}

// The longest prefix of `text` of at most `limit` bytes that does not end inside a UTF-8
// sequence: continuation bytes at the cut are given back to their lead byte.
std::string cut_on_boundary(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte to be dropped, and it exists because the text is longer than the
  // limit. If it continues a character, the cut moves back to that character's lead byte, so a
  // two-byte character at bytes 63 and 64 is dropped whole and 63 bytes remain.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

std::string text_field(const Json& agent, std::string_view key) {
  if (!agent.is_object()) return "";
  const auto it = agent.find(key);
  if (it == agent.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  // Unsigned has to be asked first: the JSON library also calls an unsigned number an integer, and
  // one above the signed range would come out wrong through int64_t.
  if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_number_float()) return it->dump();
  return "";
}

Notice notice(NoticeKind kind, std::string_view machine, std::string_view pane, const Json& agent) {
  const std::string kind_text = text_field(agent, "agent");
  const std::string label =
      kind_text.empty() ? "An agent" : korvo_client::agents::kind_label(kind_text);
  Notice n;
  n.title = kind == NoticeKind::Finished ? fmt::format("{} finished", label)
                                         : fmt::format("{} is waiting your input", label);
  // When none of the three has text, the last assignment leaves the body empty.
  for (const std::string_view key : {"agent_session_title", "name", "workspace_name"}) {
    n.body = text_field(agent, key);
    if (!n.body.empty()) break;
  }
  // "korvo-done-" takes 11 of the 64 bytes and "korvo-blocked-" 14, which leaves 53 or 50 for
  // machine, dash and pane. The pane comes last, so an overlong id loses its pane first.
  n.collapse_id =
      cut_on_boundary(fmt::format("korvo-{}-{}-{}",
                                  kind == NoticeKind::Finished ? "done" : "blocked", machine, pane),
                      kMaxCollapseId);
  return n;
}

std::vector<Notice> AttentionWatch::observe(const Json& agent_list) {
  // Built from scratch for each list, so a pane that vanished is forgotten and counts as new if it
  // comes back.
  std::map<std::string, std::string> seen;
  std::vector<Notice> notices;
  if (const Json* agents = agents_of(agent_list)) {
    for (const Json& agent : *agents) {
      std::string pane = text_field(agent, "pane");
      // Without a pane there is no key to compare this agent with its earlier state.
      if (pane.empty()) continue;
      std::string status = text_field(agent, "status");
      // Without this, starting a watch would announce agents that had been blocked long before.
      if (primed) {
        const auto before = last.find(pane);
        // Both comparisons use the previous list, not the one being built. Finishing needs
        // "working" in that list: an agent that went from blocked to done gives nothing, nor does
        // one whose working spell fell between two polls.
        const bool was_working = before != last.end() && before->second == "working";
        const bool was_blocked = before != last.end() && before->second == "blocked";
        if (status == "done" && was_working) {
          notices.push_back(notice(NoticeKind::Finished, machine, pane, agent));
        } else if (status == "blocked" && !was_blocked) {
          notices.push_back(notice(NoticeKind::Waiting, machine, pane, agent));
        }
      }
      // Moves pane and status away, so it has to come after the notices that read them.
      seen.insert_or_assign(std::move(pane), std::move(status));
    }
  }
  // A malformed list also replaces the memory, with an empty one, yet leaves the watch primed: a
  // pane found blocked in the next list is then reported as newly waiting.
  last = std::move(seen);
  primed = true;
  return notices;
}

bool concerns_agents(std::string_view line) {
  const std::string_view text = korvo_client::internal::trim_white_space(line);
  // Checked before parsing, so a line nested too deeply never reaches the parser.
  if (!korvo_client::nests_at_most(text, kEventDepthLimit)) return false;
  const Json event = korvo_client::parse_json_or_discarded(text);
  if (!event.is_object()) return false;
  const auto name = event.find("event");
  if (name == event.end() || !name->is_string()) return false;
  const std::string& word = name->get_ref<const std::string&>();
  // A resync counts without a topic lookup: "session.resync_required" is enough.
  if (watch::is_resync(word)) return true;
  const auto topics = watch::topics_for(word);
  // The event's name is mapped to topics first, so an event called "agents" is no match although
  // the topic has that name.
  return std::find(topics.begin(), topics.end(), "agents") != topics.end();
}

std::chrono::seconds next_poll(const Json& agent_list) {
  if (const Json* agents = agents_of(agent_list)) {
    for (const Json& agent : *agents) {
      const std::string status = text_field(agent, "status");
      // One such agent is enough, wherever it stands in the list. "done" does not count, so a
      // machine whose agents have all finished is polled at the idle rate.
      if (status == "working" || status == "blocked") return kBusyPoll;
    }
  }
  return kIdlePoll;
}

}  // namespace korvo_agent::push
