// tools/tolka_cli/serve_peer.h — `tolka-cli serve --home H [--bind ADDR] [--relay URL]...`: runs
// one local peer on the chat stores of configuration directory H, as the client runs it, with
// the relays given (none without them). It prints {"id":DEVICE_ID,"ticket":TICKET} first (with
// relays, once it has a home relay, or after 10 s), then, one JSON line each, every event of the
// peer, every request it answered, {"wake":true} when a contact is first heard, and the answer to
// each command it reads on its standard input (see peer_commands.h), until that input ends.
//   tolka-cli serve --home /tmp/b --bind 127.0.0.1 < commands
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace tolka_cli {

// `args` after "--home H". Exit status as run().
int serve_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tolka_cli
