/*
 * Flattens one chat snapshot into a JSON object and hands it to compact_json() for the text. The
 * agent and answering lists are built first and moved into the object. Optional fields that hold
 * nothing are written as null, not left out, so every line has the same top-level keys. The keys
 * come out sorted, so the order of the assignments does not affect the output.
 */
#include "tools/tolka_sim/snapshot_json.h"

#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "tools/tolka_sim/compact_json.h"

namespace tolka_sim {
namespace {

namespace social = korvo::gui::tolka_social;
namespace chat_rows = korvo::gui::chat_rows;
using nlohmann::json;

// The values are set member by member: brace-built values instantiate the library's
// initializer-list machinery for every type they hold, a second of this file's compile time.

json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// The key tells the kind of thread, as in {"person":"p1"}; an agent's thread needs two keys, and
// null stands for none of the three kinds.
json open_json(const chat_rows::OpenThread& open) {
  json out = json::object();
  if (const auto* a = std::get_if<chat_rows::AgentThread>(&open)) {
    out["agent"] = a->agent;
    out["conversation"] = a->conversation;
  } else if (const auto* p = std::get_if<chat_rows::PersonThread>(&open)) {
    out["person"] = p->id;
  } else if (const auto* c = std::get_if<chat_rows::ChannelThread>(&open)) {
    out["channel"] = c->id;
  } else {
    out = nullptr;
  }
  return out;
}

}  // namespace

std::string snapshot_json_line(const social::SocialSnapshot& s, std::uint64_t generation) {
  json agents = json::array();
  for (const auto& row : s.agents) {
    // emplace_back returns a reference to the new element, which is filled in place. It is used
    // only within this pass, since the next append may move the elements.
    json& agent = agents.emplace_back(json::object());
    agent["id"] = row.id;
    agent["name"] = display_name(row);
    // Written as the enumerator's number, so renumbering the enum changes the output.
    agent["reach"] = static_cast<int>(row.reach);
    agent["note"] = optional_text(row.note);
  }
  json answering = json::array();
  for (const auto& mark : s.answering) {
    // Each mark is a two-element array, thread first and agent second.
    json& pair = answering.emplace_back(json::array());
    pair.push_back(mark.thread);
    pair.push_back(mark.agent);
  }
  json line = json::object();
  line["generation"] = generation;
  line["own_name"] = s.own_name;
  line["device_id"] = optional_text(s.device_id);
  line["start_error"] = optional_text(s.start_error);
  line["panel_notice"] = optional_text(s.panel_notice);
  line["panel_done"] = s.panel_done;
  line["peer_running"] = s.peer_running;
  line["online"] = s.online;
  line["agents"] = std::move(agents);
  line["open"] = open_json(s.open);
  // Only the number of lines is written, as for the outbox below; an edit that keeps the count
  // does not show in these fields.
  line["lines"] = s.lines.size();
  line["answering"] = std::move(answering);
  line["outbox"] = s.outbox.size();
  line["notice"] = optional_text(s.notice);
  line["sent"] = s.sent;
  line["sending"] = s.sending;
  return compact_json(line);
}

}  // namespace tolka_sim
