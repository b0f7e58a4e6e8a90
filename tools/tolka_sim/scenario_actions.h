// tools/tolka_sim/scenario_actions.h — the actions a `tolka-sim` scenario line may name, each
// applied to the chat's shared state, and the clock that "step" moves.
//   apply_action(state, {{"add_agent", "a1", "a1"}, "add_agent a1 a1"});
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"

namespace tolka_sim {

// The words of a line, and the rest of the line after the first `n` of them.
struct Words {
  std::vector<std::string> words;
  std::string line;
  std::string rest(std::size_t n) const;
  // The word `i`, or an empty one past the end.
  const std::string& at(std::size_t i) const;
};

// The simulation's clock: it starts at zero and moves only by "step".
korvo::gui::tolka_social::Instant sim_now();

// Runs the action named by the first word. False when there is no such action or its words do
// not read.
bool apply_action(korvo::gui::tolka_social::SocialState& s, const Words& w);

}  // namespace tolka_sim
