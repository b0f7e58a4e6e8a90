// korvo_agent/watch/changes.cpp — topics of event names, and the pending window.
#include "korvo_agent/watch/changes.h"

#include <algorithm>
#include <array>

#include "korvo_client/control.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"

namespace korvo_agent::watch {
namespace {

constexpr std::string_view kOutputReady = "terminal.output_ready";
constexpr std::string_view kResyncSuffix = "resync_required";

constexpr std::array<std::string_view, 1> kOutputTopics = {"output"};
constexpr std::array<std::string_view, 1> kWorkspaceTopics = {"workspaces"};
constexpr std::array<std::string_view, 2> kAgentTopics = {"agents", "mission"};
constexpr std::array<std::string_view, 2> kTaskTopics = {"tasks", "mission"};
constexpr std::array<std::string_view, 4> kResyncTopics = {"tasks", "agents", "workspaces",
                                                           "mission"};

}  // namespace

std::span<const std::string_view> topics_for(std::string_view event) {
  if (event == kOutputReady) return kOutputTopics;
  const std::string_view first = event.substr(0, event.find('.'));
  if (first == "tab" || first == "workspace") return kWorkspaceTopics;
  if (first == "pane" || first == "agent") return kAgentTopics;
  if (first == "task") return kTaskTopics;
  return {};
}

bool is_resync(std::string_view event) { return event.ends_with(kResyncSuffix); }

std::span<const std::string_view> resync_topics() { return kResyncTopics; }

void Changes::take_line(std::string_view line, TimePoint now) {
  // A line is copied no further than here, but its parse recurses once per level.
  if (!korvo_client::nests_at_most(line, korvo_client::control::kReplyDepthLimit)) return;
  const Json event = korvo_client::parse_json_or_discarded(line);
  if (!event.is_object()) return;
  const auto name_it = event.find("event");
  if (name_it == event.end() || !name_it->is_string()) return;
  const std::string& name = name_it->get_ref<const std::string&>();

  if (const auto sequence = event.find("sequence");
      sequence != event.end() && sequence->is_number_unsigned()) {
    last_sequence_ = std::max(last_sequence_, sequence->get<std::uint64_t>());
  }
  for (const std::string_view topic : is_resync(name) ? resync_topics() : topics_for(name)) {
    topics_.emplace(topic);
  }
  if (name == kOutputReady && panes_.size() < kMaxPanes) {
    const auto data = event.find("data");
    if (data != event.end() && data->is_object()) {
      const auto pane = data->find("pane_id");
      if (pane != data->end() && pane->is_string()) panes_.insert(pane->get<std::string>());
    }
  }
  if (!topics_.empty() && !deadline_) deadline_ = now + kChangeWindow;
}

std::optional<Json> Changes::take_due(TimePoint now) {
  if (!deadline_ || now < *deadline_) return std::nullopt;
  deadline_.reset();
  Json line = Json::object();
  line["event"] = "changed";
  line["topics"] = Json::array();
  for (const auto& topic : topics_) line["topics"].push_back(topic);
  line["seq"] = last_sequence_;
  if (!panes_.empty()) {
    line["panes"] = Json::array();
    for (const auto& pane : panes_) line["panes"].push_back(pane);
  }
  topics_.clear();
  panes_.clear();
  return line;
}

}  // namespace korvo_agent::watch
