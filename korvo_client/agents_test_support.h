// korvo_client/agents_test_support.h — looking into a discovered agent list, for the tests of
// model discovery on this machine and over ssh.
//   EXPECT_EQ(kinds_and_sources(agents), (KindSources{{"pi", "dir"}}));
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/agents.h"

namespace korvo_client::agents {

using KindSources = std::vector<std::pair<std::string, std::string>>;

// Each agent's kind with the source its models came from, in list order.
inline KindSources kinds_and_sources(const std::vector<AgentConfig>& agents) {
  KindSources out;
  for (const AgentConfig& a : agents) out.emplace_back(a.kind, a.source);
  return out;
}

// The agent of `kind`, or null.
inline const AgentConfig* find_kind(const std::vector<AgentConfig>& agents, std::string_view kind) {
  for (const AgentConfig& a : agents) {
    if (a.kind == kind) return &a;
  }
  return nullptr;
}

}  // namespace korvo_client::agents
