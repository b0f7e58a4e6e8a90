#include "tools/tolka_sim/tolka_sim.h"

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"

namespace tolka_sim {
namespace {

namespace social = korvo::gui::tolka_social;
namespace chat_rows = korvo::gui::chat_rows;
namespace peer = korvo_client::tolka::peer;
using nlohmann::json;

social::Instant g_sim_now{};
social::Instant sim_now() { return g_sim_now; }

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

json snapshot_json(const social::SocialSnapshot& s, std::uint64_t generation) {
  json agents = json::array();
  for (const auto& row : s.agents) {
    agents.push_back({{"id", row.id},
                      {"name", display_name(row)},
                      {"reach", static_cast<int>(row.reach)},
                      {"note", optional_text(row.note)}});
  }
  json answering = json::array();
  for (const auto& mark : s.answering) answering.push_back({mark.thread, mark.agent});
  return {{"generation", generation},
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
}

// The words of a line, and the rest of the line after the first `n` of them.
struct Words {
  std::vector<std::string> words;
  std::string line;
  std::string rest(std::size_t n) const {
    std::istringstream in(line);
    std::string skipped;
    for (std::size_t i = 0; i < n && in >> skipped;) ++i;
    std::string tail;
    std::getline(in >> std::ws, tail);
    return tail;
  }
  const std::string& at(std::size_t i) const {
    static const std::string kNone;
    return i < words.size() ? words[i] : kNone;
  }
};

using Action = std::function<bool(social::SocialState&, const Words&)>;

std::optional<std::string> text_or_none(std::string text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

const std::map<std::string, Action, std::less<>>& actions() {
  static const std::map<std::string, Action, std::less<>> kActions{
      {"begin_send", [](auto& s, const Words&) { return social::begin_send(s), true; }},
      {"finish_send",
       [](auto& s, const Words& w) {
         if (w.at(1) == "ok") return social::finish_send(s, text_or_none(w.rest(2)), {}), true;
         if (w.at(1) != "refused") return false;
         social::finish_send(s, std::nullopt,
                             std::unexpected(social::TolkaError::Refused{w.at(2), w.rest(3)}));
         return true;
       }},
      {"finish_queue",
       [](auto& s, const Words& w) { return social::finish_queue(s, w.at(1) == "yes"), true; }},
      {"add_contact_failed",
       [](auto& s, const Words& w) { return social::finish_add_contact(s, w.rest(1)), true; }},
      {"add_contact_saved",
       [](auto& s, const Words&) { return social::finish_add_contact(s, std::nullopt), true; }},
      {"add_agent",
       [](auto& s, const Words& w) {
         return !w.at(1).empty() && (social::add_agent(s, w.at(1), w.at(2)), true);
       }},
      {"touch", [](auto& s, const Words& w) { return social::wake_for(s, w.at(1)), true; }},
      {"remove",
       [](auto& s, const Words& w) { return social::after_contact_removed(s, w.at(1)), true; }},
      {"online",
       [](auto& s, const Words& w) {
         social::set_online(s, w.at(1) == "on");
         return korvo::gui::jobs::wait_for_jobs_for_testing(std::chrono::seconds(60));
       }},
      {"mark", [](auto& s, const Words& w) {
         return social::mark_answering(s, w.at(1), w.at(2)), true;
       }},
      {"answer",
       [](auto& s, const Words& w) {
         const std::string error = w.rest(3);
         social::finish_answer(s, w.at(1), w.at(2),
                               error.empty() ? std::expected<void, std::string>()
                                             : std::unexpected(error));
         return true;
       }},
      {"open",
       [](auto& s, const Words& w) {
         chat_rows::OpenThread open;
         if (w.at(1) == "person") open = chat_rows::PersonThread{w.at(2)};
         else if (w.at(1) == "channel") open = chat_rows::ChannelThread{w.at(2)};
         else if (w.at(1) == "agent") open = chat_rows::AgentThread{w.at(2), w.at(3)};
         else if (w.at(1) != "none") return false;
         social::publish(s, [&](social::SocialSnapshot& snap) { snap.open = open; });
         return true;
       }},
      {"knock",
       [](auto& s, const Words& w) {
         return social::on_peer_event(s, peer::Knock{w.at(1)}), true;
       }},
      {"line",
       [](auto& s, const Words& w) {
         social::on_peer_event(s, peer::Line{w.at(1), w.at(2), w.at(2), w.rest(3), std::nullopt});
         return true;
       }},
      {"mention",
       [](auto& s, const Words& w) {
         social::on_peer_event(s, peer::Mention{w.at(1), w.at(2), w.rest(3)});
         return korvo::gui::jobs::wait_for_jobs_for_testing(std::chrono::seconds(60));
       }},
      {"step",
       [](auto&, const Words& w) {
         try {
           g_sim_now += std::chrono::seconds(std::stoul(w.at(1)));
           return true;
         } catch (const std::exception&) {
           return false;
         }
       }},
  };
  return kActions;
}

}  // namespace

int run_scenario(std::string_view scenario, std::ostream& out, std::ostream& err) {
  social::SocialState state;
  state.clock = &sim_now;
  std::istringstream lines{std::string(scenario)};
  std::string line;
  for (std::size_t number = 1; std::getline(lines, line); ++number) {
    Words words{{}, line};
    std::istringstream split(line);
    for (std::string word; split >> word;) words.words.push_back(word);
    if (words.words.empty() || words.words[0].starts_with('#')) continue;
    auto action = actions().find(words.words[0]);
    const auto before = social::snapshot(state);
    if (action == actions().end() || !action->second(state, words)) {
      err << "line " << number << ": cannot read \"" << line << "\"\n";
      return 2;
    }
    for (auto& event : social::take_peer_events()) (void)event;  // the windows' part
    const auto after = social::snapshot(state);
    if (after != before) {
      std::uint64_t generation = 0;
      {
        std::scoped_lock lock(state.mu);
        generation = state.generation;
      }
      out << snapshot_json(*after, generation).dump() << '\n';
    }
  }
  return 0;
}

}  // namespace tolka_sim
