// tools/tolka_cli/serve_peer.cpp — the local peer served from the command line.
#include "tools/tolka_cli/serve_peer.h"

#include <asio/ip/address.hpp>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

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

}  // namespace

int serve_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<korvo_p2p::UdpEndpoint> bind;
  if (args.size() == 2 && args[0] == "--bind") {
    asio::error_code ec;
    const auto address = asio::ip::make_address(std::string(args[1]), ec);
    if (ec) return fail(err, "not an address: " + std::string(args[1]));
    bind = korvo_p2p::UdpEndpoint(address, 0);
  } else if (!args.empty()) {
    return 2;
  }

  const korvo_client::tolka::Stores stores = korvo_client::tolka::open_stores(std::string(home));
  auto lines = std::make_shared<LineOut>(out);
  peer::Options options{
      .dir = config_for(home).dir,
      .nickname = nickname(),
      .relays = std::nullopt,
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
  lines->write(Json{{"id", (*local)->id()}, {"ticket", (*local)->node().ticket()}});

  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    lines->write(run_command(**local, line));
  }
  return 0;
}

}  // namespace tolka_cli
