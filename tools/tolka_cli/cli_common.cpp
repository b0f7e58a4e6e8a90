// tools/tolka_cli/cli_common.cpp — the usage, the calling node and the failure line.
#include "tools/tolka_cli/cli_common.h"

#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "korvo_client/json.h"

namespace tolka_cli {
namespace {

namespace node = korvo_client::tolka::node;
using korvo_client::Json;

// A caller's node serves nothing: every request it is sent is refused.
class Refuser final : public node::Service {
 public:
  std::string debug_text() const override { return "Refuser"; }
  std::expected<Json, korvo_client::tolka::wire::WireError> handle(const std::string&,
                                                                   const std::string&,
                                                                   const Json&) override {
    // The arguments are unnamed because the answer does not depend on who asks or for what.
    return std::unexpected(
        korvo_client::tolka::wire::WireError("unavailable", "This peer is only calling."));
  }
};

}  // namespace

void usage(std::ostream& err) {
  err << "usage: tolka-cli call --home H [--relay URL]... TARGET METHOD PARAMS\n"
         "       tolka-cli serve-script --home H FILE\n"
         "       tolka-cli serve --home H [--bind ADDR] [--relay URL]...\n"
         "       tolka-cli probe --home H TARGET\n"
         "       tolka-cli agent --home H TARGET OPERATION [ARGUMENT...]\n"
         "       tolka-cli watch --home H TARGET ID\n"
         "       tolka-cli target TEXT\n";
}

bool take_relays(std::vector<std::string_view>& args, Relays& relays) {
  // Stops at the first argument that is not "--relay". From "--relay u1 --relay u2 T" it takes u1
  // and u2 and leaves T, and a "--relay" after T would stay in `args`.
  while (!args.empty() && args.front() == "--relay") {
    if (args.size() < 2) return false;
    // The list is created by the first pair and extended by later ones, also across calls, so
    // serve_command can mix relays with "--bind". Without a pair it stays nullopt, which is
    // distinct from an empty list.
    if (!relays) relays.emplace();
    relays->emplace_back(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  return true;
}

node::NodeConfig config_for(std::string_view home, Relays relays) {
  node::NodeConfig config;
  config.dir = std::filesystem::path(home) / "tolka";
  config.relays = std::move(relays);
  // Port 0 lets the system pick a free port, so nodes running at the same time on one machine do
  // not compete for a fixed one.
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  return config;
}

std::expected<node::Node, node::StartError> start_caller(std::string_view home, Relays relays) {
  return node::Node::start(config_for(home, std::move(relays)), std::make_shared<Refuser>());
}

// Handing back the status lets a command write its line and leave in one return statement.
int fail(std::ostream& err, std::string_view text) {
  err << "tolka-cli: " << text << '\n';
  return 1;
}

}  // namespace tolka_cli
