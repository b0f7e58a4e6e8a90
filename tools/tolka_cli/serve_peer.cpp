// tools/tolka_cli/serve_peer.cpp — the local peer served from the command line.
#include "tools/tolka_cli/serve_peer.h"

#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/stores.h"
#include "tools/tolka_cli/cli_common.h"
#include "tools/tolka_cli/peer_commands.h"
#include "tools/tolka_cli/peer_lines.h"

namespace tolka_cli {
namespace {

namespace peer = korvo_client::tolka::peer;
using korvo_client::Json;

// Whole lines on one stream from several threads: the node serves requests at once.
class LineOut {
 public:
  explicit LineOut(std::ostream& out) : out_(out) {}
  void write(const Json& line) {
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::scoped_lock lock(mu_);
    out_ << text << std::endl;
  }

 private:
  std::mutex mu_;  // guards out_
  std::ostream& out_;
};

// The person's name, as the client gives it: the user's login name.
std::string nickname() {
  const char* user = std::getenv("USER");
  return user && *user ? user : "korvo";
}

// Long enough for a relay on this machine or nearby to take the login, short enough that a
// silent relay does not hold the tool up for long.
constexpr std::chrono::seconds kHomeRelayWait{10};

// With relays given, peers that know only this device's ID find it through them once it has a
// home relay, and its ticket names that relay: waits for one (by the clock, up to
// kHomeRelayWait) before the first line says where the peer is.
void wait_for_home_relay(const korvo_client::tolka::node::Node& node) {
  const auto deadline = std::chrono::steady_clock::now() + kHomeRelayWait;
  while (!node.addr().relay && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int serve_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<korvo_p2p::UdpEndpoint> bind;
  Relays relays;
  std::vector<std::string_view> rest = args;
  while (!rest.empty()) {
    if (!take_relays(rest, relays)) return 2;
    if (rest.empty()) break;
    if (rest.size() < 2 || rest[0] != "--bind" || bind) return 2;
    asio::error_code ec;
    const auto address = asio::ip::make_address(std::string(rest[1]), ec);
    if (ec) return fail(err, "not an address: " + std::string(rest[1]));
    bind = korvo_p2p::UdpEndpoint(address, 0);
    rest.erase(rest.begin(), rest.begin() + 2);
  }

  const korvo_client::tolka::Stores stores = korvo_client::tolka::open_stores(std::string(home));
  auto lines = std::make_shared<LineOut>(out);
  const bool relayed = relays && !relays->empty();
  peer::Options options{
      .dir = config_for(home).dir,
      .nickname = nickname(),
      .relays = std::move(relays),
      .directory = stores.contacts,
      .chats = stores.chats,
      .channels = stores.channels,
      .on_event = [lines](peer::Event e) { lines->write(event_line(e)); },
      .on_answered =
          [lines](const std::string& caller, const std::string& method, const Json& params,
                  const auto& answer) {
            lines->write(answer_line(caller, method, params, answer));
          },
      .taking_calls = true,
      .bind_addr = bind,
  };
  auto local = peer::Local::build(std::move(options));
  if (!local) return fail(err, local.error().message());
  (*local)->on_heard([lines] { lines->write(Json{{"wake", true}}); });
  if (relayed) wait_for_home_relay((*local)->node());
  lines->write(Json{{"id", (*local)->id()}, {"ticket", (*local)->node().ticket()}});

  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    lines->write(run_command(**local, line));
  }
  return 0;
}

}  // namespace tolka_cli
