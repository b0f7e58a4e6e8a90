// tools/tolka_cli/cli_common.h — what the commands of `tolka-cli` share: the usage text, the
// `--relay URL` options, and the node a command calls from (bound to 127.0.0.1, keyed by the
// identity of H's folder "tolka", serving nothing).
//   auto caller = start_caller(home);
//   if (!caller) return fail(err, caller.error().message());
#pragma once

#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/node/node.h"

namespace tolka_cli {

// Writes the usage of every command.
void usage(std::ostream& err);

// The relay URLs a command was given: none (the default relays, of which there are none) when
// it was given no `--relay`.
using Relays = std::optional<std::vector<std::string>>;

// Takes every leading "--relay URL" pair off the front of `args` into `relays`; false when a
// "--relay" has no URL after it.
bool take_relays(std::vector<std::string_view>& args, Relays& relays);

// The node of configuration directory `home`, on 127.0.0.1, with `relays`.
korvo_client::tolka::node::NodeConfig config_for(std::string_view home, Relays relays = {});

// A node of `home` that only calls: every request it is sent is refused.
std::expected<korvo_client::tolka::node::Node, korvo_client::tolka::node::StartError> start_caller(
    std::string_view home, Relays relays = {});

// "tolka-cli: <text>" on `err`; returns the failure's exit status, 1.
int fail(std::ostream& err, std::string_view text);

}  // namespace tolka_cli
