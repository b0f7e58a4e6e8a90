// korvo_agent/p2p.h — what makes the agent's peer-to-peer endpoint the same endpoint across
// restarts, and which relays it uses: the identity key file `identity.key` (32 raw bytes, the
// Ed25519 seed), the relay settings from settings.json and `--relay`, and the step that turns
// them into the endpoint's relay configuration.
//   auto relays = p2p::RelayConfig::load(config_dir, cli.relays);
//   auto key = p2p::load_or_create_key(identity_path);
//   auto builder = p2p::configure_relays(*relays, std::move(*key));
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo_agent/error.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/relay_config.h"

namespace korvo_agent::p2p {

struct RelayConfig {
  // In the order given; empty means the library's default relays.
  std::vector<std::string> urls;
  // From settings.json only; never logged or shown.
  std::optional<std::string> secret;

  // The `relay` member of settings.json in `config_dir`, with a non-empty `cli_relays` replacing
  // its URLs (never merged). A missing file gives no URLs and no secret; one that cannot be read
  // or parsed is `P2p` with "could not read {path}: {error}" or "could not parse {path}: {error}",
  // also when `cli_relays` is given.
  static std::expected<RelayConfig, Error> load(const std::filesystem::path& config_dir,
                                                std::vector<std::string> cli_relays);
};

// The key in the identity file at `path`, created (with its folder) when missing: 32 random
// bytes written to a new file, exclusively and with permission bits 0600. A file of another
// length is `P2p` "identity key is not 32 bytes" and is left as it is; other failures are `Io`.
// When another process creates the file first, its key is read and returned.
std::expected<korvo_p2p::SecretKey, Error> load_or_create_key(const std::filesystem::path& path);

// The hosted-relay preset: korvo-relay's login with a relay secret. It holds the endpoint key,
// the secret and the relay map (initially the library's defaults, which are none).
class HostedRelayPreset {
 public:
  explicit HostedRelayPreset(korvo_p2p::SecretKey key) : key_(std::move(key)) {}

  // Sets the secret presented at every login; the reason when the relays could not accept it
  // (longer than a login frame carries).
  std::expected<void, std::string> api_secret(std::string secret);
  void set_relays(std::vector<korvo_p2p::RelayUrl> relays) { relays_ = std::move(relays); }
  const std::vector<korvo_p2p::RelayUrl>& relays() const { return relays_; }

  // The endpoint configuration: the key, the relays (custom when any were set, else the
  // defaults) and the secret. It cannot fail: every field was checked when it was set.
  korvo_p2p::EndpointConfig build() &&;

 private:
  korvo_p2p::SecretKey key_;
  std::optional<std::string> secret_;
  std::vector<korvo_p2p::RelayUrl> relays_;
};

// `preset` with its relay map replaced by `urls`, parsed in order and kept as a set keyed by
// URL; the first that does not parse gives "relay URL `{url}` is invalid: {reason}".
std::expected<HostedRelayPreset, std::string> relay_builder(HostedRelayPreset preset,
                                                            const std::vector<std::string>& urls);

// The endpoint configuration for `relays`, carrying `key` and no admission hook yet. Without a
// secret: the default relays, or exactly the given URLs (`P2p` "invalid relay `{url}`: {reason}"
// for the first that does not parse). With one: the hosted-relay preset, `P2p` "invalid
// relay.secret in settings.json: {reason}" or "invalid relay: {reason}" when it refuses.
std::expected<korvo_p2p::EndpointConfig, Error> configure_relays(const RelayConfig& relays,
                                                                 korvo_p2p::SecretKey key);

}  // namespace korvo_agent::p2p
