#include "tools/tolka_sim/snapshot_json.h"

#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

namespace tolka_sim {
namespace {

namespace social = korvo::gui::tolka_social;
namespace chat_rows = korvo::gui::chat_rows;
using nlohmann::json;

json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

json open_json(const chat_rows::OpenThread& open) {
  if (const auto* a = std::get_if<chat_rows::AgentThread>(&open))
    return {{"agent", a->agent}, {"conversation", a->conversation}};
  if (const auto* p = std::get_if<chat_rows::PersonThread>(&open)) return {{"person", p->id}};
  if (const auto* c = std::get_if<chat_rows::ChannelThread>(&open)) return {{"channel", c->id}};
  return nullptr;
}

}  // namespace

std::string snapshot_json_line(const social::SocialSnapshot& s, std::uint64_t generation) {
  json agents = json::array();
  for (const auto& row : s.agents) {
    agents.push_back({{"id", row.id},
                      {"name", display_name(row)},
                      {"reach", static_cast<int>(row.reach)},
                      {"note", optional_text(row.note)}});
  }
  json answering = json::array();
  for (const auto& mark : s.answering) answering.push_back({mark.thread, mark.agent});
  const json line = {{"generation", generation},
                     {"own_name", s.own_name},
                     {"device_id", optional_text(s.device_id)},
                     {"start_error", optional_text(s.start_error)},
                     {"panel_notice", optional_text(s.panel_notice)},
                     {"panel_done", s.panel_done},
                     {"peer_running", s.peer_running},
                     {"online", s.online},
                     {"agents", agents},
                     {"open", open_json(s.open)},
                     {"lines", s.lines.size()},
                     {"answering", answering},
                     {"outbox", s.outbox.size()},
                     {"notice", optional_text(s.notice)},
                     {"sent", s.sent},
                     {"sending", s.sending}};
  return line.dump();
}

}  // namespace tolka_sim
