// korvo/gui/tolka_social/agent_details.h — what one connection to a followed tolka agent brings
// back and how it lands on the shared chat state: the agent's details (sub-agents, sessions, about
// record, work board, routines), a failed attempt's back-off with its stop note, and the list of
// online agents the local peer speaks for.
//   auto details = tolka_social::load_agent_details(client, choice);
//   std::scoped_lock lock(state.mu);
//   tolka_social::apply_agent_details(state, id, health, details);
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/peer/daemons.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka {
struct Tolka;
}  // namespace korvo_client::tolka

namespace korvo::gui::tolka_social {

namespace tolka = korvo_client::tolka;

// The text after a failure's own when an agent's retries have stopped.
inline constexpr std::string_view kStoppedRetrying =
    ". Korvo has stopped retrying; it tries again when this device calls, or when you open it.";

// Which of the optional detail calls to make.
struct DetailChoice {
  bool about = true;
  bool work = true;  // the work board and the routines
  friend bool operator==(const DetailChoice&, const DetailChoice&) = default;
};

struct AgentDetails {
  std::expected<std::vector<tolka::Agent>, tolka::TolkaError> agents;
  std::expected<std::vector<tolka::Session>, tolka::TolkaError> sessions;
  std::optional<std::expected<tolka::About, tolka::TolkaError>> about;  // none: not asked
  // The work board and the routines; none: not asked.
  std::optional<std::pair<std::expected<tolka::WorkBoard, tolka::TolkaError>,
                          std::expected<std::vector<tolka::Routine>, tolka::TolkaError>>>
      work;
};

// The details an agent's row still lacks: the about record only while the row has none and the
// agent never refused it; the work only while the agent never refused it. All of them for an
// agent without a row. The caller holds the mutex.
DetailChoice detail_choice(const SocialState& locked, std::string_view device_id);

// Asks, in order, the sub-agents, the sessions, the about record and the work board with the
// routines as chosen; a failing call stops none of the others. Blocks.
AgentDetails load_agent_details(const tolka::Tolka& client, DetailChoice choice);

// A failed attempt: the row shows trying with the error as its note, the entry's back-off takes
// the failure, and an entry whose back-off stops (or had stopped) shows stopped with
// kStoppedRetrying after the error. The caller holds the mutex.
void note_connect_failure(SocialState& locked, std::string_view device_id, std::string_view error);

// A connection and its details on the agent's row: online when the sub-agents and sessions
// could be listed, else trying with that failure as the note; refusals of the optional calls
// with "unknown_method" set the row's refusal flags; the agent is remembered in the offline
// store, with `logo` (draw_agent_logo's, drawn before the mutex was taken) as its logo. Nothing
// without a row. The caller holds the mutex.
void apply_agent_details(SocialState& locked, std::string_view device_id,
                         const tolka::Health& health, const AgentDetails& details,
                         std::shared_ptr<const chat_rows::AgentLogo> logo = nullptr);

// The About record's logo drawn by the state's links; null without one. Takes the mutex only to
// read the links: drawing an SVG is not memory work and never runs under it.
std::shared_ptr<const chat_rows::AgentLogo> draw_agent_logo(SocialState& state,
                                                            const AgentDetails& details);

// The online agents whose entry has a target, as the local peer lists them (each handle is the
// entry's target). The caller holds the mutex.
std::vector<tolka::peer::Daemon> online_agent_records(const SocialState& locked);

// Tells the running local peer which agents it speaks for; nothing while it does not run.
// Takes the mutex, and calls the peer after releasing it.
void publish_daemons(SocialState& state);

}  // namespace korvo::gui::tolka_social
