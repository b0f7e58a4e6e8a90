// korvo_agent/push/loops_machine_test_support.cpp — the saved machine "beta" of the push loops'
// tests: its remote binaries, the answers they read, and the polls they log.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "korvo_agent/push/loops_test_support.h"
#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::push::testing_support {

using namespace std::chrono_literals;
using hub::testing_support::write_script;
using korvo_testing::read_file;
using korvo_testing::write_file;

// Writes everything the loops will read but starts nothing, so a test can still put its first
// answer in place before started().
MachineNet::MachineNet() : LoopNet(1) {
  write_remote("remote-dasko", "agents-1.json");
  write_remote("remote-dasko-2", "agents-2.json");
  save_beta("remote-dasko");
  net.write_ssh("exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"");
  register_device(0);
}

// The "down" file is looked for on every run, so a test switches the host off and on between
// polls. A successful poll is logged only after `cat` has written the answer, so a line in "polls"
// means that the answer is already out.
void MachineNet::write_remote(std::string_view binary, std::string_view answers) {
  const std::string name(binary);
  const std::string polls = at("polls").string();
  write_script(at(binary), "read request\nif [ -e '" + at("down").string() + "' ]; then echo '" +
                               name + " down' >> '" + polls +
                               "'; echo 'ssh: connect to host beta.example: Connection "
                               "refused' >&2; exit 255; fi\ncat '" +
                               at(answers).string() + "'\necho '" + name + "' >> '" + polls +
                               "'");
}

// Replaces the whole list. "off" shares beta's binary, so a poll of it would show up as an
// additional line in "polls".
void MachineNet::save_beta(std::string_view binary) {
  net.save_machines(Json::array({{{"id", "beta"},
                                  {"destination", "beta.example"},
                                  {"remote_binary", at(binary).string()},
                                  {"enabled", true}},
                                 {{"id", "off"},
                                  {"destination", "off.example"},
                                  {"remote_binary", at(binary).string()},
                                  {"enabled", false}}}));
}

void MachineNet::answer(std::string_view file, const Json& list) {
  write_file(at(file), Json{{"id", "1"}, {"result", list}}.dump() + "\n");
}

std::vector<std::string> MachineNet::polls() const {
  std::vector<std::string> out;
  std::istringstream in(read_file(at("polls")));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Counts real time, not the test clock, because the scripts run as real processes.
bool MachineNet::wait_polls(std::size_t n) const {
  const auto until = std::chrono::steady_clock::now() + korvo_p2p::kGenerous;
  while (polls().size() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The count is taken before the clock moves, since the poll may finish at once. Waiting for the
// next sleep proves the chosen interval and that the watch is ready for another advance: step(30s,
// 10s) from the start expects a sleep until start + 40 s. Without `next` the interval goes
// unchecked.
void MachineNet::step(std::chrono::seconds by, std::optional<std::chrono::seconds> next) {
  const std::size_t before = polls().size();
  clock.advance(by);
  ASSERT_TRUE(wait_polls(before + 1));
  if (next) {
    ASSERT_TRUE(clock.waits_for(clock.now() + *next)) << "no wait of " << next->count();
  }
}

// The answer file must exist by now, because the first poll does not wait for the clock.
void MachineNet::started(std::chrono::seconds next) {
  start();
  ASSERT_TRUE(wait_polls(1));  // at once
  ASSERT_TRUE(clock.waits_for(clock.now() + next));
}

}  // namespace korvo_agent::push::testing_support
