// tools/tolka_cli/tolka_cli.h — `tolka-cli`, the chat node from the command line, bound to
// 127.0.0.1 with the identity key of the configuration directory H (its folder "tolka"):
//   tolka-cli call --home H [--relay URL]... TARGET METHOD PARAMS
//     calls METHOD with the JSON PARAMS on the node of TARGET (a ticket, or a device ID that the
//     relays are asked for) and prints the result as one JSON line, or the failure on the error
//     stream;
//   tolka-cli serve-script --home H FILE
//     serves the script in FILE (see script_service.h): prints the node's ticket as the first
//     line, then each request as a JSON line, until its standard input ends;
//   tolka-cli serve --home H [--bind ADDR] [--relay URL]...
//     runs the local peer on H's chat stores: prints its device ID and ticket, then every event
//     and answered request as JSON lines, and takes commands on its standard input (see
//     serve_peer.h);
//   tolka-cli probe|agent|watch --home H TARGET …
//     a tolka agent through the client of tolka agents (see agent_commands.h).
// Without `--relay` a node uses the default relays, of which there are none.
//   ticket=$(tolka-cli serve-script --home /tmp/b script.json < fifo | head -1)
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace tolka_cli {

// Exit status: 0 when the command ran, 1 when it failed (the reason on `err`), 2 for a usage
// error (the usage on `err`). `in` is what serve-script waits on and
// where serve reads its commands.
int run(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace tolka_cli
