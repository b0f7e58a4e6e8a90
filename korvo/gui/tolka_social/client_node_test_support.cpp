// The tests' client node, compiled once (client_node_test_support.h).
#include "korvo/gui/tolka_social/client_node_test_support.h"

#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo_client/tolka/agent_test_support.h"

namespace korvo::gui::tolka_social::testing {

ClientNode::ClientNode() : net_(std::make_unique<korvo_client::tolka::testing::AgentNet>()) {}

// Defaulted here because destroying the unique_ptr needs the complete AgentNet, which the header
// only declares.
ClientNode::~ClientNode() = default;

// Every call builds a new target, with a client that net_ makes for `fake`.
std::shared_ptr<const ConnectTarget> ClientNode::target_of(
    const korvo_testing::fake_tolka::FakeTolka& fake) const {
  return std::make_shared<const ConnectTarget>(ConnectTarget{net_->agent(fake)});
}

}  // namespace korvo::gui::tolka_social::testing
