// korvo_client/tolka/node/identity.h — this installation's identity on the chat network: the
// key file `identity.key` (the raw 32-byte Ed25519 seed, owner-only) in the chat's folder, made
// on first use, and the device ID it gives (the public key as 64 lower-case hex digits).
//   auto id = node::device_id(config_dir / "tolka");  // expected<std::string, StartError>
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "korvo_client/tolka/node/start_error.h"
#include "korvo_p2p/keys.h"

namespace korvo_client::tolka::node {

inline constexpr std::string_view kKeyFileName = "identity.key";

// The key in the file at `path`. A missing file is made: its folder (with missing ancestors) is
// created owner-only, and a fresh random key is written with permission bits 0600 through an
// exclusive create, so that when several processes start at once one key wins and the others
// read it. A file of any length but 32 bytes is `Key` "<path> is not 32 bytes" and is left as it
// is; every other failure is `Key` with the system's text.
std::expected<korvo_p2p::SecretKey, StartError> load_or_create_key(
    const std::filesystem::path& path);

// This device's ID: the public key of `identity.key` in `dir`, loaded or made as above. The
// secret key is wiped before this returns.
std::expected<std::string, StartError> device_id(const std::filesystem::path& dir);

}  // namespace korvo_client::tolka::node
