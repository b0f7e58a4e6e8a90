// tools/tolka_cli/tolka_cli.cpp — the command line of `tolka-cli`, and its node-level commands.
#include "tools/tolka_cli/tolka_cli.h"

#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_client/tolka/target.h"
#include "korvo_p2p/ticket.h"
#include "tools/tolka_cli/agent_commands.h"
#include "tools/tolka_cli/cli_common.h"
#include "tools/tolka_cli/script_service.h"
#include "tools/tolka_cli/serve_peer.h"

namespace tolka_cli {
namespace {

namespace node = korvo_client::tolka::node;
using korvo_client::Json;

std::string describe(const node::CallError& e) {
  switch (e.kind()) {
    case node::CallError::Kind::Unreachable:
      return "unreachable: " + e.text();
    case node::CallError::Kind::TimedOut:
      return "timed out";
    case node::CallError::Kind::Refused:
      // Only this kind reads refusal(). A refusal with code "unauthorized" and message "x" becomes
      // "refused: unauthorized: x".
      return "refused: " + e.refusal()->code + ": " + e.refusal()->message;
    case node::CallError::Kind::Unreadable:
      return "unreadable answer";
  }
  // Reached only by a kind outside the four above; the switch has no default, so a compiler can
  // warn when a kind is added.
  return "failed";
}

// A ticket, or a device ID alone, which the node finds through its relays' address lookup.
std::expected<korvo_p2p::EndpointAddr, std::string> call_target(std::string_view text) {
  // The device ID is tried first and gives an address with nothing but the ID in it. Text that is
  // neither is reported as a bad ticket, since that parse comes last.
  if (auto id = korvo_p2p::EndpointId::parse(text)) return korvo_p2p::EndpointAddr{*id, {}, {}};
  auto peer = korvo_p2p::parse_ticket(text);
  if (!peer) return std::unexpected("not a ticket: " + peer.error().message());
  return *peer;
}

// `args`: [--relay URL]... TARGET METHOD PARAMS.
int call(std::string_view home, std::vector<std::string_view> args, std::ostream& out,
         std::ostream& err) {
  Relays relays;
  // Exactly TARGET, METHOD and PARAMS must be left once the relays are taken. The 2 makes run
  // print the usage.
  if (!take_relays(args, relays) || args.size() != 3) return 2;
  const std::string_view method = args[1];
  const std::string_view params_text = args[2];
  auto peer = call_target(args[0]);
  if (!peer) return fail(err, peer.error());
  auto params = korvo_client::parse_json(params_text);
  if (!params) {
    err << "tolka-cli: PARAMS is not JSON: " << params.error() << '\n';
    return 1;
  }
  // The node starts only after the target and PARAMS have been read, so a mistake in either is
  // reported without starting one.
  auto caller = start_caller(home, std::move(relays));
  if (!caller) {
    err << "tolka-cli: " << caller.error().message() << '\n';
    return 1;
  }
  auto result = caller->call(*peer, method, *params);
  if (!result) {
    err << "tolka-cli: " << describe(result.error()) << '\n';
    return 1;
  }
  // An indent of -1 keeps the result on one line, and `replace` writes a replacement character for
  // invalid UTF-8 where dump would otherwise throw.
  out << result->dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
  return 0;
}

int serve_script(std::string_view home, std::string_view file, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  // Declared before the node that is given it, so on return the node is destroyed first.
  auto service = ScriptService::load(std::filesystem::path(file), out);
  if (!service) {
    err << "tolka-cli: " << service.error() << '\n';
    return 1;
  }
  auto server = node::Node::start(config_for(home), *service);
  if (!server) {
    err << "tolka-cli: " << server.error().message() << '\n';
    return 1;
  }
  (*service)->write_line(server->ticket());
  // Serves on the node's own threads until the input ends.
  in.ignore(std::numeric_limits<std::streamsize>::max());
  return 0;
}

// `target TEXT`: {"id","ticket"} of a device ID (ticket null) or a ticket.
int print_target(std::string_view text, std::ostream& out, std::ostream& err) {
  auto target = korvo_client::tolka::parse_target(text);
  if (!target) return fail(err, target.error().message());
  // The ticket starts as null so that both keys are printed even for a device ID alone.
  Json line = {{"id", target->id()}, {"ticket", nullptr}};
  if (auto ticket = target->ticket()) line["ticket"] = *ticket;
  out << line.dump() << std::endl;
  return 0;
}

}  // namespace

int run(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  // `target` is the one command without a home, so it is matched before the check for "--home"
  // below.
  if (args.size() == 2 && args[0] == "target") return print_target(args[1], out, err);
  // The size is tested first because the other two conditions index args. "--home" has to come
  // right after the command; further options follow the home.
  if (args.size() < 3 || args[1] != "--home" || args[2].empty()) {
    usage(err);
    return 2;
  }
  if (args[0] == "serve-script" && args.size() == 4) {
    return serve_script(args[2], args[3], in, out, err);
  }
  const std::vector<std::string_view> rest(args.begin() + 3, args.end());
  // Stays 2 when no command matches, which covers an unknown name and also serve-script with a
  // wrong number of arguments. A command that returns 2 itself gets the same usage text, printed
  // in one place.
  int status = 2;
  if (args[0] == "call") status = call(args[2], rest, out, err);
  if (args[0] == "probe") status = probe_command(args[2], rest, out, err);
  if (args[0] == "agent") status = agent_command(args[2], rest, out, err);
  if (args[0] == "watch") status = watch_command(args[2], rest, out, err);
  if (args[0] == "serve") status = serve_command(args[2], rest, in, out, err);
  if (status == 2) usage(err);
  return status;
}

}  // namespace tolka_cli
