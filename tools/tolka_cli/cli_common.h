// tools/tolka_cli/cli_common.h — what the commands of `tolka-cli` share: the usage text and the
// node a command calls from (bound to 127.0.0.1, keyed by the identity of H's folder "tolka",
// serving nothing).
//   auto caller = start_caller(home);
//   if (!caller) return fail(err, caller.error().message());
#pragma once

#include <expected>
#include <ostream>
#include <string_view>

#include "korvo_client/tolka/node/node.h"

namespace tolka_cli {

// Writes the usage of every command.
void usage(std::ostream& err);

// The node of configuration directory `home`, on 127.0.0.1.
korvo_client::tolka::node::NodeConfig config_for(std::string_view home);

// A node of `home` that only calls: every request it is sent is refused.
std::expected<korvo_client::tolka::node::Node, korvo_client::tolka::node::StartError> start_caller(
    std::string_view home);

// "tolka-cli: <text>" on `err`; returns the failure's exit status, 1.
int fail(std::ostream& err, std::string_view text);

}  // namespace tolka_cli
