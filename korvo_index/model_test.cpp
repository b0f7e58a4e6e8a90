/*
 * Pins the stored agent texts and the command words for forking, both of which other code and
 * saved rows depend on.
 */
#include "korvo_index/model.h"

#include <gtest/gtest.h>

namespace korvo_index::model {
namespace {

TEST(Agent, TextsRoundTripAndOthersAreUnknown) {
  EXPECT_EQ(agent_text(Agent::Claude), "claude");
  EXPECT_EQ(agent_text(Agent::Pi), "pi");
  EXPECT_EQ(agent_from_text("claude"), Agent::Claude);
  EXPECT_EQ(agent_from_text("pi"), Agent::Pi);
  // Matching is case-sensitive.
  EXPECT_EQ(agent_from_text("Pi"), std::nullopt);
  EXPECT_EQ(agent_from_text(""), std::nullopt);
}

TEST(Agent, ForkArgsPlaceTheReferenceAsGiven) {
  // The blank inside the reference shows that it stays one word, neither split nor quoted.
  EXPECT_EQ(fork_args(Agent::Claude, "ab c"),
            (std::vector<std::string>{"--resume", "ab c", "--fork-session"}));
  EXPECT_EQ(fork_args(Agent::Pi, "ab c"), (std::vector<std::string>{"--fork", "ab c"}));
}

}  // namespace
}  // namespace korvo_index::model
