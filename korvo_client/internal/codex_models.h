// korvo_client/internal/codex_models.h — model discovery's probe of the Codex app-server
// (codex_models.cpp), and the clock and text checks it shares with the other probes in
// model_discovery.cpp.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "korvo_client/agents.h"

namespace korvo_client::agents::internal {

using ProbeClock = std::chrono::steady_clock;

// What is left until `deadline`, rounded up to whole milliseconds; zero once it has passed.
std::chrono::milliseconds until(ProbeClock::time_point deadline);

bool is_valid_utf8(std::string_view text);

// The Codex app-server's model list; empty when it cannot be started, fails or does not answer
// within `reply_limit` for each of its two replies.
std::vector<ModelChoice> codex_models(std::chrono::milliseconds reply_limit);

}  // namespace korvo_client::agents::internal
