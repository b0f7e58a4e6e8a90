/*
 * Feeds listings and errors to one state object in sequence and checks both the reported change
 * and what is kept. The order of the steps matters, since each answer is judged against what the
 * earlier ones left behind.
 */
#include "korvo/gui/ports_tab/ports_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::ports_tab {
namespace {

using korvo_client::ports::ListeningPort;
using Answer = std::expected<std::vector<ListeningPort>, std::string>;

// Listings made here differ only in their port, so 3000 against 3001 is the smallest change that
// must be noticed.
std::vector<ListeningPort> listing(std::uint16_t port) {
  return {ListeningPort{"node", "node server.js", "localhost", 41, port}};
}

// The pump redraws on a change only, so a missed change leaves the tab stale and a false one
// redraws every tick.
TEST(PortsState, ReportsAChangeOnlyWhenWhatTheTabShowsChanged) {
  const struct {
    const char* name;
    Answer answer;
    bool changed;
  } kSteps[] = {
      {"first listing", listing(3000), true},
      {"the same again", listing(3000), false},
      {"another port", listing(3001), true},
      {"an error", std::unexpected("couldn't list the host's ports"), true},
      {"the same error", std::unexpected("couldn't list the host's ports"), false},
      {"another error", std::unexpected("couldn't reach the host: gone"), true},
      {"the listing of before the error", listing(3001), true},
      {"an empty listing", std::vector<ListeningPort>{}, true},
  };
  // Shared by all steps; a fresh state for each would make every listing a first one.
  PortsState state;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(state.apply(step.answer), step.changed);
  }
}

TEST(PortsState, AnErrorKeepsTheListingAndAListingClearsTheError) {
  PortsState state;
  state.apply(listing(8080));
  state.apply(std::unexpected("couldn't list the host's ports"));
  ASSERT_TRUE(state.ports);
  // The error is shown beside the old ports, not instead of them.
  EXPECT_EQ(*state.ports, listing(8080));
  EXPECT_EQ(state.error, "couldn't list the host's ports");
  state.apply(listing(8080));
  EXPECT_FALSE(state.error);
}

}  // namespace
}  // namespace korvo::gui::ports_tab
