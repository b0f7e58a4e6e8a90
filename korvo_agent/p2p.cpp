// korvo_agent/p2p.cpp — the identity key file, the relay settings and the relay configuration
// of the agent's endpoint.
#include "korvo_agent/p2p.h"

#include <sodium.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "korvo_client/private_files.h"
#include "korvo_client/relay.h"
#include "korvo_p2p/key_file.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_agent::p2p {
namespace {

using korvo_client::IoError;
using korvo_p2p::key_file::create_exclusively;
using korvo_p2p::key_file::read_key;
using korvo_p2p::key_file::ReadKey;

constexpr std::string_view kKeyLengthError = "identity key is not 32 bytes";

std::expected<korvo_p2p::SecretKey, Error> key_of(const korvo_p2p::SecretKey::Seed& seed,
                                                  std::size_t length) {
  if (length != seed.size())
    return std::unexpected(Error(error::P2p{std::string(kKeyLengthError)}));
  return korvo_p2p::SecretKey::from_seed(seed);
}

}  // namespace

std::expected<RelayConfig, Error> RelayConfig::load(const std::filesystem::path& config_dir,
                                                    std::vector<std::string> cli_relays) {
  auto settings = korvo_client::relay::load_settings(config_dir);
  if (!settings) return std::unexpected(Error(error::P2p{std::move(settings.error())}));
  RelayConfig config;
  config.urls = cli_relays.empty() ? std::move(settings->url) : std::move(cli_relays);
  config.secret = std::move(settings->secret);
  return config;
}

std::expected<korvo_p2p::SecretKey, Error> load_or_create_key(const std::filesystem::path& path) {
  korvo_p2p::SecretKey::Seed seed{};
  std::size_t length = 0;
  struct Wipe {
    korvo_p2p::SecretKey::Seed& s;
    ~Wipe() { sodium_memzero(s.data(), s.size()); }
  } wipe{seed};

  auto read = read_key(path, seed, length);
  if (!read) return std::unexpected(read.error());
  if (*read == ReadKey::Ok) return key_of(seed, length);

  // The state folder holds this key and the admin socket: owner only when we make it.
  if (path.has_parent_path()) {
    auto made = korvo_client::private_files::private_dir(path.parent_path());
    if (!made) return std::unexpected(Error(made.error()));
  }
  auto key = korvo_p2p::SecretKey::generate();
  auto created = create_exclusively(path, key.seed());
  if (!created) return std::unexpected(Error(created.error()));
  if (*created) return key;

  // Another process created the file first: its key is the one, ours is dropped.
  read = read_key(path, seed, length);
  if (!read) return std::unexpected(read.error());
  if (*read == ReadKey::Missing) return std::unexpected(Error(IoError::from_errno(ENOENT)));
  return key_of(seed, length);
}

std::expected<void, std::string> HostedRelayPreset::api_secret(std::string secret) {
  if (secret.size() > korvo_p2p::relay_proto::kMaxSecret) {
    return std::unexpected(
        fmt::format("the secret is longer than {} bytes", korvo_p2p::relay_proto::kMaxSecret));
  }
  secret_ = std::move(secret);
  return {};
}

korvo_p2p::EndpointConfig HostedRelayPreset::build() && {
  korvo_p2p::EndpointConfig config;
  config.key = std::move(key_);
  config.relays.mode =
      relays_.empty() ? korvo_p2p::RelayMode::Default : korvo_p2p::RelayMode::Custom;
  config.relays.urls = std::move(relays_);
  config.relays.secret = std::move(secret_);
  return config;
}

namespace {

// Parses in order into a set keyed by the URL's normal form, kept in first-given order; the
// URL as written and the reason of the first that does not parse.
std::expected<std::vector<korvo_p2p::RelayUrl>, std::pair<std::string, std::string>> parse_urls(
    const std::vector<std::string>& urls) {
  std::vector<korvo_p2p::RelayUrl> out;
  for (const auto& text : urls) {
    auto url = korvo_p2p::RelayUrl::parse(text);
    if (!url) return std::unexpected(std::pair(text, url.error().message()));
    if (std::find(out.begin(), out.end(), *url) == out.end()) out.push_back(std::move(*url));
  }
  return out;
}

}  // namespace

std::expected<HostedRelayPreset, std::string> relay_builder(HostedRelayPreset preset,
                                                            const std::vector<std::string>& urls) {
  auto parsed = parse_urls(urls);
  if (!parsed) {
    return std::unexpected(
        fmt::format("relay URL `{}` is invalid: {}", parsed.error().first, parsed.error().second));
  }
  preset.set_relays(std::move(*parsed));
  return preset;
}

std::expected<korvo_p2p::EndpointConfig, Error> configure_relays(const RelayConfig& relays,
                                                                 korvo_p2p::SecretKey key) {
  const auto p2p_error = [](std::string text) {
    return std::unexpected(Error(error::P2p{std::move(text)}));
  };
  if (!relays.secret) {
    korvo_p2p::EndpointConfig config;
    config.key = std::move(key);
    if (relays.urls.empty()) return config;  // the default relays
    auto parsed = parse_urls(relays.urls);
    if (!parsed) {
      return p2p_error(
          fmt::format("invalid relay `{}`: {}", parsed.error().first, parsed.error().second));
    }
    config.relays.mode = korvo_p2p::RelayMode::Custom;
    config.relays.urls = std::move(*parsed);
    return config;
  }

  HostedRelayPreset preset(std::move(key));
  if (auto ok = preset.api_secret(*relays.secret); !ok) {
    return p2p_error(fmt::format("invalid relay.secret in settings.json: {}", ok.error()));
  }
  if (!relays.urls.empty()) {
    auto with_urls = relay_builder(std::move(preset), relays.urls);
    if (!with_urls) return p2p_error(fmt::format("invalid relay: {}", with_urls.error()));
    preset = std::move(*with_urls);
  }
  return std::move(preset).build();
}

}  // namespace korvo_agent::p2p
