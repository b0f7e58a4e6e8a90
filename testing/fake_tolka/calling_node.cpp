/*
 * Starts a node from a config that binds a free loopback port and lists no relays, with Quiet as
 * its service, so that an incoming call is answered with the error "unavailable".
 */
#include "testing/fake_tolka/calling_node.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo_testing::fake_tolka {
namespace {

namespace node = korvo_client::tolka::node;
using korvo_client::Json;

class Quiet final : public node::Service {
 public:
  std::string debug_text() const override { return "Quiet"; }
  std::expected<Json, korvo_client::tolka::wire::WireError> handle(const std::string&,
                                                                   const std::string&,
                                                                   const Json&) override {
    return std::unexpected(korvo_client::tolka::wire::WireError("unavailable", "no"));
  }
};

}  // namespace

node::Node calling_node(const std::filesystem::path& dir,
                        std::optional<std::chrono::milliseconds> call_timeout) {
  node::NodeConfig config;
  config.dir = dir;
  config.relays = std::vector<std::string>{};
  config.bind_addr = loopback_any_port();
  // Left alone when not given, so that the default in NodeConfig stands.
  if (call_timeout) config.call_timeout = *call_timeout;
  // A failed start throws from value(), so a test stops here with an exception instead of
  // receiving a result it must check.
  return node::Node::start(std::move(config), std::make_shared<Quiet>()).value();
}

}  // namespace korvo_testing::fake_tolka
