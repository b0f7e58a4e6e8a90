/*
 * Feeds a scenario to one chat state, line by line, and writes the state out after each line that
 * published something. It takes a snapshot before and after apply_action() and compares the two,
 * so a line without effect prints nothing. Time comes from sim_now(), which the scenario itself
 * moves.
 */
#include "tools/tolka_sim/tolka_sim.h"

#include <mutex>
#include <sstream>
#include <string>

#include "korvo/gui/tolka_social/peer_events.h"
#include "tools/tolka_sim/scenario_actions.h"
#include "tools/tolka_sim/snapshot_json.h"

namespace tolka_sim {

namespace social = korvo::gui::tolka_social;

int run_scenario(std::string_view scenario, std::ostream& out, std::ostream& err) {
  social::SocialState state;
  state.clock = &sim_now;
  std::istringstream lines{std::string(scenario)};
  std::string line;
  // The number goes up on skipped lines too, so an error names the line as counted in the scenario
  // text.
  for (std::size_t number = 1; std::getline(lines, line); ++number) {
    Words words{{}, line};
    std::istringstream split(line);
    for (std::string word; split >> word;) words.words.push_back(word);
    if (words.words.empty() || words.words[0].starts_with('#')) continue;
    const auto before = social::snapshot(state);
    if (!apply_action(state, words)) {
      err << "line " << number << ": cannot read \"" << line << "\"\n";
      return 2;
    }
    for (auto& event : social::take_peer_events()) (void)event;  // the windows' part
    const auto after = social::snapshot(state);
    if (after != before) {
      std::uint64_t generation = 0;
      {
        // The lock covers only the copy of the generation and is released before the line is built
        // and written.
        std::scoped_lock lock(state.mu);
        generation = state.generation;
      }
      out << snapshot_json_line(*after, generation) << '\n';
    }
  }
  return 0;
}

}  // namespace tolka_sim
