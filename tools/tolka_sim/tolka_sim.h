// tools/tolka_sim/tolka_sim.h — `tolka-sim SCENARIO`: runs the chat's shared state through a
// scenario of actions, peer events and clock steps, one a line, and writes every snapshot that
// a line published as one JSON line with its generation. Nothing reaches another device: the
// local peer "cannot start" in the simulation.
//   begin_send
//   finish_send refused unauthorized no
//   add_agent a1 a1
//   step 30
#pragma once

#include <ostream>
#include <string_view>

namespace tolka_sim {

// 0 after the whole scenario; 2, with "line N: …" on `err`, at the first line it cannot read.
int run_scenario(std::string_view scenario, std::ostream& out, std::ostream& err);

}  // namespace tolka_sim
