// korvo_client/tolka/agent_test_support.h — what the tests of the agent client share: a fake
// tolka agent on 127.0.0.1 playing a script, a client node beside it, and the client of the
// fake dialled by its ticket, as a person would paste it.
//   AgentNet net;
//   auto fake = net.fake(R"({"health": {"result": {…}}})");
//   Tolka agent = net.agent(*fake);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/tolka/node/node.h"
#include "korvo_client/tolka/tolka.h"
#include "testing/fake_tolka/fake_tolka.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::testing {

// A client node answers nothing: the fake agent never calls it.
class SilentService final : public node::Service {
 public:
  std::string debug_text() const override { return "SilentService"; }
  std::expected<Json, wire::WireError> handle(const std::string&, const std::string&,
                                              const Json&) override {
    return std::unexpected(wire::WireError("unavailable", "This node only calls."));
  }
};

class AgentNet {
 public:
  // A client node in a fresh folder, without relays, that gives up on a call after
  // `call_timeout`.
  explicit AgentNet(std::chrono::milliseconds call_timeout = std::chrono::seconds(10)) {
    node::NodeConfig config;
    config.dir = tmp_.path() / "client";
    config.relays = std::vector<std::string>{};
    config.bind_addr = korvo_testing::fake_tolka::loopback_any_port();
    config.call_timeout = call_timeout;
    auto started = node::Node::start(std::move(config), std::make_shared<SilentService>());
    EXPECT_TRUE(started.has_value()) << started.error().message();
    node_.emplace(std::move(started).value());
  }

  // A fake agent that plays `script` (the demo when empty).
  std::unique_ptr<korvo_testing::fake_tolka::FakeTolka> fake(std::string_view script = {}) {
    namespace fake_tolka = korvo_testing::fake_tolka;
    auto parsed = script.empty() ? fake_tolka::demo_script() : fake_tolka::parse_script(script);
    EXPECT_TRUE(parsed.has_value()) << parsed.error();
    auto started = fake_tolka::FakeTolka::start(std::move(parsed).value());
    EXPECT_TRUE(started.has_value()) << started.error();
    return std::move(started).value();
  }

  // The client of `fake`, dialled by its ticket.
  Tolka agent(const korvo_testing::fake_tolka::FakeTolka& fake) const {
    auto target = parse_target(fake.ticket());
    EXPECT_TRUE(target.has_value()) << target.error().message();
    return Tolka{std::move(target).value(), *node_};
  }

  const node::Node& node() const { return *node_; }

 private:
  korvo_testing::TempDir tmp_;
  std::optional<node::Node> node_;
};

}  // namespace korvo_client::tolka::testing
