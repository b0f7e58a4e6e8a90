// korvo_agent/control_test_steps.cpp — the scripted exchanges of the device protocol's tests.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/control_test_support.h"

namespace korvo_agent::enroll::testing_support {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

void run_steps(AgentNet& net, std::span<const Step> steps) {
  std::string used;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.before) step.before(net);
    const auto current = net.auth->enrollment();
    const std::string code = current ? current->code : "";
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string bare = code;
    std::erase(bare, '-');
    std::string request = step.request;
    std::string reply = step.reply;
    replace_all(request, "CODE", code);
    replace_all(request, "LOWER", lower);
    replace_all(request, "BARE", bare);
    replace_all(request, "USED", used);
    for (std::size_t i = 0; i < net.peers.size(); ++i) {
      replace_all(request, fmt::format("ID{}", i), net.peers[i].id);
      replace_all(reply, fmt::format("ID{}", i), net.peers[i].id);
    }
    EXPECT_EQ(net.send(step.peer, request, step.finish), reply + "\n");
    const auto after = net.auth->enrollment();
    const bool replaced = current && after && after->code != current->code;
    EXPECT_EQ(replaced, step.uses_code);
    if (replaced) used = code;
    if (!step.levels.empty()) {
      EXPECT_EQ(net.levels(), step.levels);
    }
  }
}

}  // namespace korvo_agent::enroll::testing_support
