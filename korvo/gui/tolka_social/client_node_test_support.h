// korvo/gui/tolka_social/client_node_test_support.h — a client node of the test's own on
// 127.0.0.1 and the connect targets of fake tolka agents through it, for the chat's tests that
// connect agents. Compiled once (client_node_test_support.cpp), so that the client library's
// test node stays out of the test files.
//   ClientNode node;
//   entry.target = node.target_of(*fake);
#pragma once

#include <memory>

namespace korvo_testing::fake_tolka {
class FakeTolka;
}  // namespace korvo_testing::fake_tolka

namespace korvo_client::tolka::testing {
class AgentNet;
}  // namespace korvo_client::tolka::testing

namespace korvo::gui::tolka_social {
struct ConnectTarget;
}  // namespace korvo::gui::tolka_social

namespace korvo::gui::tolka_social::testing {

class ClientNode {
 public:
  ClientNode();
  ~ClientNode();
  ClientNode(const ClientNode&) = delete;
  ClientNode& operator=(const ClientNode&) = delete;

  // `fake` dialled by its ticket from this node.
  std::shared_ptr<const ConnectTarget> target_of(
      const korvo_testing::fake_tolka::FakeTolka& fake) const;

 private:
  std::unique_ptr<korvo_client::tolka::testing::AgentNet> net_;
};

}  // namespace korvo::gui::tolka_social::testing
