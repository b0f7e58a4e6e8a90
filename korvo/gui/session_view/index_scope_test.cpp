// korvo/gui/session_view/index_scope_test.cpp — which machines the index reads and how they are
// named: this computer first, then the saved machines that ssh reaches, but never one that takes
// this computer's own name.
#include "korvo/gui/session_view/index_scope.h"

#include <gtest/gtest.h>

#include <vector>

#include "korvo_client/machines.h"

namespace korvo::gui::session_view {
namespace {

korvo_client::machines::MachineInfo machine(std::string id, std::string label,
                                            std::string destination) {
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.label = std::move(label);
  m.destination = std::move(destination);
  m.remote_binary = "/opt/dasko";
  return m;
}

TEST(IndexScope, ThisComputerThenTheReachableMachinesButNoneNamedLocal) {
  const std::vector<korvo_client::machines::MachineInfo> saved = {
      machine("m1", "Build box", "build@box"), machine("local", "Impostor", "x@y"),
      machine("m2", "", "m2"), machine("m3", "No ssh", "")};
  const auto scope = index_scope(saved);
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& e : scope) names.emplace_back(e.name, e.label);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                       {"local", "This computer"}, {"m1", "Build box"}, {"m2", "m2"}}));
  EXPECT_FALSE(scope[0].target);
  ASSERT_TRUE(scope[1].target);
  EXPECT_EQ(find_scope(scope, "local")->label, "This computer");
  EXPECT_EQ(find_scope(scope, "m3"), nullptr);
}

}  // namespace
}  // namespace korvo::gui::session_view
