// testing/fake_tolka/calling_node.h — a chat node for tests that only call: on 127.0.0.1, without
// relays, refusing every call made to it. Compiled once, beside the fake's tests.
//   const node::Node caller = calling_node(tmp.path() / "caller");
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "korvo_client/tolka/node/node.h"

namespace korvo_testing::fake_tolka {

// Keeps its state under `dir`; gives up on a call after `call_timeout`, when given, else after
// the node's default.
korvo_client::tolka::node::Node calling_node(
    const std::filesystem::path& dir,
    std::optional<std::chrono::milliseconds> call_timeout = std::nullopt);

}  // namespace korvo_testing::fake_tolka
