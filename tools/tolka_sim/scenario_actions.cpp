/*
 * Turns the first word of a scenario line into a call on the chat's shared state. apply_action()
 * looks the word up in a table of lambdas, and each lambda takes its arguments from Words by
 * position or as the rest of the line. A missing word reads as empty, so a lambda tests for it
 * only where that matters. The clock is one variable here: "step" advances it and sim_now() hands
 * it to the state being simulated.
 */
#include "tools/tolka_sim/scenario_actions.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"

namespace tolka_sim {
namespace {

namespace social = korvo::gui::tolka_social;
namespace chat_rows = korvo::gui::chat_rows;
namespace peer = korvo_client::tolka::peer;

social::Instant g_sim_now{};

using Action = std::function<bool(social::SocialState&, const Words&)>;

// Turns an absent tail into no value, so `finish_send ok` passes no text while `finish_send ok
// hello` passes "hello".
std::optional<std::string> text_or_none(std::string text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// Many entries use `return call(), true`: the comma runs the call, drops its result and reports
// the line as read.
const std::map<std::string, Action, std::less<>>& actions() {
  static const std::map<std::string, Action, std::less<>> kActions{
      {"begin_send", [](auto& s, const Words&) { return social::begin_send(s), true; }},
      {"finish_send",
       [](auto& s, const Words& w) {
         if (w.at(1) == "ok") return social::finish_send(s, text_or_none(w.rest(2)), {}), true;
         if (w.at(1) != "refused") return false;
         // `finish_send refused unauthorized no` builds Refused from "unauthorized" and "no"; the
         // second part may hold several words.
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
         // The && stops at an empty ID, so a bare `add_agent` changes nothing and is reported as
         // unreadable.
         return !w.at(1).empty() && (social::add_agent(s, w.at(1), w.at(2)), true);
       }},
      {"touch", [](auto& s, const Words& w) { return social::wake_for(s, w.at(1)), true; }},
      {"remove",
       [](auto& s, const Words& w) { return social::after_contact_removed(s, w.at(1)), true; }},
      {"online",
       [](auto& s, const Words& w) {
         social::set_online(s, w.at(1) == "on");
         // Waits for background jobs, with a limit of 60 seconds, so that the caller takes its
         // next snapshot after the wait. The wait's result becomes the action's.
         return korvo::gui::jobs::wait_for_jobs_for_testing(std::chrono::seconds(60));
       }},
      {"mark", [](auto& s, const Words& w) {
         return social::mark_answering(s, w.at(1), w.at(2)), true;
       }},
      {"answer",
       [](auto& s, const Words& w) {
         // No text after the two names means the answer succeeded; otherwise the text is the
         // error.
         const std::string error = w.rest(3);
         social::finish_answer(s, w.at(1), w.at(2),
                               error.empty() ? std::expected<void, std::string>()
                                             : std::unexpected(error));
         return true;
       }},
      {"open",
       [](auto& s, const Words& w) {
         // `open none` publishes this default value, while an unknown kind returns false before
         // anything is published.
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
         // The second word fills two fields: `line c bob hi there` gives c, bob, bob and "hi
         // there".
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
           // stoul throws on a word that is no number or is too large, and it does so before the
           // addition, so the clock keeps its value.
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

// Reads the original line again instead of joining `words`, which keeps the spacing inside the
// tail. With n = 3, `finish_send refused unauthorized not  now` gives "not  now"; a line with too
// few words gives an empty string.
std::string Words::rest(std::size_t n) const {
  std::istringstream in(line);
  std::string skipped;
  for (std::size_t i = 0; i < n && in >> skipped;) ++i;
  std::string tail;
  std::getline(in >> std::ws, tail);
  return tail;
}

// The fallback is static because the function returns a reference, which must stay valid after the
// call.
const std::string& Words::at(std::size_t i) const {
  static const std::string kNone;
  return i < words.size() ? words[i] : kNone;
}

social::Instant sim_now() { return g_sim_now; }

bool apply_action(social::SocialState& s, const Words& w) {
  auto action = actions().find(w.at(0));
  return action != actions().end() && action->second(s, w);
}

}  // namespace tolka_sim
