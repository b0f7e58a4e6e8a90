// Tests of "hub.agents" and the per-machine agent-list cache: a counting stand-in `opencode`
// shows when a machine is asked, and the hub's hand-set clock moves the minute along.
#include <gtest/gtest.h>

#include <algorithm>

#include "korvo_agent/hub/host_test_support.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_testing::read_file;
using testing_support::failure_of;
using testing_support::HostNet;

constexpr std::string_view kAgentsRequest = R"({"id":1,"method":"hub.agents","machine":"%s"})";

// A folder for PATH holding an `opencode` that logs each run and lists one model.
fs::path opencode_bin(const fs::path& dir) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  testing_support::write_script(
      bin / "opencode", "echo run >> '" + (dir / "opencode-runs").string() +
                            "'\n"
                            "printf '%s\\n' 'openai/gpt-5' '{' '  \"name\": \"GPT-5\"' '}'");
  return bin;
}

std::size_t runs_of(const fs::path& dir) {
  const std::string log = read_file(dir / "opencode-runs");
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
}

// The agents of a home with Gemini's folder and OpenCode on PATH: Gemini has no models, so no
// default model; OpenCode's model states no efforts.
const Json kAgents = Json::parse(R"([
  {"kind": "gemini", "label": "Gemini", "default_model": null, "models": []},
  {"kind": "opencode", "label": "OpenCode", "default_model": "GPT-5", "models": [
    {"provider": "openai", "id": "gpt-5", "name": "GPT-5", "efforts": null,
     "default_effort": null, "is_default": false}]}
])");

struct AgentsNet {
  korvo_testing::TempDir bin_dir;
  HostNet h{{.path_prefix = opencode_bin(bin_dir.path())}};

  AgentsNet() { fs::create_directories(h.home() / ".gemini"); }
  Json agents(std::string_view machine) const {
    std::string request(kAgentsRequest);
    request.replace(request.find("%s"), 2, machine);
    return h.ask(request);
  }
  std::size_t runs() const { return runs_of(bin_dir.path()); }
};

TEST(HubAgents, AMachineIsAskedAgainOnlyOnceItsListIsAMinuteOld) {
  AgentsNet a;
  const Json expected{{"machine", "local"}, {"pseudo_kinds", {"terminal"}}, {"agents", kAgents}};
  EXPECT_EQ(a.agents("local")["result"].dump(), expected.dump());
  EXPECT_EQ(a.runs(), 1u);

  const struct {
    std::chrono::milliseconds advance;
    std::size_t runs;
  } kSteps[] = {{30s, 1}, {29'900ms, 1}, {100ms, 2}, {1s, 2}};
  for (const auto& step : kSteps) {
    a.h.net.advance_clock(step.advance);
    EXPECT_EQ(a.agents("local")["result"], expected);
    EXPECT_EQ(a.runs(), step.runs);
  }
}

TEST(HubAgents, ASavedMachineRemovedFromTheListIsAnsweredFromItsEntryForAMinute) {
  AgentsNet a;
  const Json first = a.agents("beta");
  ASSERT_TRUE(first.contains("result")) << first.dump();
  EXPECT_EQ(first["result"]["machine"], "beta");
  const auto& agents = first["result"]["agents"];
  ASSERT_FALSE(agents.empty());
  EXPECT_EQ(agents.back(), kAgents.back());
  EXPECT_EQ(a.h.ssh_runs().size(), 1u);

  a.h.net.save_machines(Json::array());
  a.h.net.advance_clock(30s);  // the saved-machine list is read again by now
  EXPECT_EQ(a.agents("beta"), first);
  EXPECT_EQ(a.h.ssh_runs().size(), 1u);

  a.h.net.advance_clock(30s);
  EXPECT_EQ(HostNet::error_of(a.agents("beta")),
            failure_of("not_found", "no usable machine `beta`"));
  EXPECT_EQ(a.h.ssh_runs().size(), 1u);
}

TEST(HubAgents, WithoutAHomeThisComputerHasNoAgents) {
  HostNet h{{.home_set = false}};
  EXPECT_EQ(
      h.ask(R"({"id":1,"method":"hub.agents"})"),
      Json::parse(
          R"({"id":1,"result":{"machine":"local","pseudo_kinds":["terminal"],"agents":[]}})"));
}

}  // namespace
}  // namespace korvo_agent::hub
