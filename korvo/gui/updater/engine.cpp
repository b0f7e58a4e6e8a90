// korvo/gui/updater/engine.cpp — the release check and the verification of a download.
#include "korvo/gui/updater/engine.h"

#include <algorithm>
#include <string>

#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/http.h"
#include "korvo/gui/updater/minisign.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::updater {
namespace {

using korvo_client::unicode::trim_white_space;

// Blank text counts as absent, so a manifest with "signature": "  " is treated as publishing no
// signature.
bool present(const std::optional<std::string>& text) {
  return text && !trim_white_space(*text).empty();
}

// A SHA-256 digest is 32 bytes, written as two digits each, hence exactly 64 characters.
bool is_sha256_hex(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The signature text that verifies the asset: the inline one, else the one its URL serves.
std::expected<std::string, EngineError> signature_text(const Asset& asset) {
  // An inline signature wins, and the URL is then not requested at all.
  if (present(asset.signature)) return std::string(trim_white_space(*asset.signature));
  // Empty text means that nothing was published. It is not an error here, because only verify
  // knows whether a signature is required.
  if (!present(asset.signature_url)) return std::string();
  // A failed fetch becomes an Http error, which keeps an unreachable signature apart from a wrong
  // one.
  auto fetched = http_get(*asset.signature_url, kSignatureLimit);
  if (!fetched) return std::unexpected(EngineError::http(std::move(fetched.error())));
  return std::string(trim_white_space(*fetched));
}

// The newest release of a manifest, with the asset it offers this machine.
std::expected<Release, EngineError> manifest_release(const ReleaseSource& source) {
  auto body = http_get(source.manifest_url, kManifestLimit);
  if (!body) return std::unexpected(EngineError::http(std::move(body.error())));
  auto manifest = parse_manifest(*body);
  if (!manifest) return std::unexpected(std::move(manifest.error()));
  // The asset is chosen before any version is compared, so a manifest without one for this machine
  // fails even when its release is not newer.
  return choose_release(*manifest, source);
}

}  // namespace

// Looks only at what is configured and published, without touching the file or the network.
// Whether the values are usable is decided in is_newer and verify.
std::expected<void, EngineError> check_policy(const EngineConfig& config, const Asset& asset) {
  if (config.require_signature) {
    // The key is checked first, so when both key and signature are missing the message is about
    // the configuration.
    if (trim_white_space(config.public_key).empty()) {
      return std::unexpected(EngineError::policy(
          "policy requires a minisign signature, but no public key is configured"));
    }
    if (!present(asset.signature) && !present(asset.signature_url)) {
      return std::unexpected(EngineError::policy(
          "policy requires a minisign signature, but the release publishes none"));
    }
  }
  if (config.require_sha256 && !present(asset.sha256)) {
    return std::unexpected(
        EngineError::policy("policy requires a SHA-256 checksum, but the release publishes none"));
  }
  return {};
}

std::expected<std::optional<Release>, EngineError> is_newer(const EngineConfig& config) {
  // Both sources end in the same result type, so everything below applies to either of them.
  auto release = std::holds_alternative<DaskoReleaseSource>(config.source)
                     ? latest_release(std::get<DaskoReleaseSource>(config.source))
                     : manifest_release(std::get<ReleaseSource>(config.source));
  if (!release) return std::unexpected(std::move(release.error()));
  // Equal and older versions both stop here, before the policy check: with 2026.11.2 installed, an
  // unsigned 2026.11.2 in the feed means "no update", not an error.
  if (!(release->version > config.current_version)) return std::optional<Release>();

  const Asset& asset = release->asset;
  if (auto policy = check_policy(config, asset); !policy) return std::unexpected(policy.error());
  // A published checksum must be well formed even when require_sha256 is off, because verify
  // compares any checksum it finds.
  if (present(asset.sha256) && !is_sha256_hex(*asset.sha256)) {
    return std::unexpected(EngineError::parse("the asset `" + asset.name +
                                              "` publishes a sha256 that is not 64 "
                                              "hexadecimal digits: `" +
                                              *asset.sha256 + "`"));
  }
  // Only an inline signature can be decoded at this stage; one behind a URL is first fetched and
  // decoded in verify.
  if (present(asset.signature)) {
    if (auto sig = decode_signature(trim_white_space(*asset.signature)); !sig) {
      return std::unexpected(EngineError::signature(std::move(sig.error())));
    }
  }
  // `asset` refers into this release, so the move has to come after its last use.
  return std::optional<Release>(std::move(*release));
}

std::expected<void, EngineError> verify(const EngineConfig& config,
                                        const std::filesystem::path& file, const Asset& asset) {
  // Checked again because a caller may hand in an asset that never went through is_newer.
  if (auto policy = check_policy(config, asset); !policy) return policy;
  if (present(asset.sha256)) {
    std::string expected(trim_white_space(*asset.sha256));
    // The digests are compared as text, so the published one is brought to lower case first: 'A'
    // (65) + 32 gives 'a' (97).
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    auto actual = sha256_file(file);
    // A file that cannot be read is reported as a system error, not as a mismatch.
    if (!actual) return std::unexpected(EngineError::os(std::move(actual.error())));
    if (*actual != expected) {
      return std::unexpected(
          EngineError::checksum_mismatch(std::move(expected), std::move(*actual)));
    }
  }
  // Reached without a key only when signatures are not required, since check_policy refuses the
  // other case. Returning here also avoids fetching a signature that could not be checked.
  if (trim_white_space(config.public_key).empty()) return {};
  auto text = signature_text(asset);
  if (!text) return std::unexpected(std::move(text.error()));
  // check_policy saw that a URL was published, not what it serves. A blank answer is therefore
  // caught only here, and the requirement has to be tested a second time.
  if (text->empty()) {
    if (!config.require_signature) return {};
    return std::unexpected(EngineError::policy(
        "policy requires a minisign signature, but the published signature is empty"));
  }
  auto key = decode_public_key(config.public_key);
  if (!key) return std::unexpected(EngineError::signature(std::move(key.error())));
  auto signature = decode_signature(*text);
  if (!signature) return std::unexpected(EngineError::signature(std::move(signature.error())));
  // A matching checksum does not replace this step: the checksum comes with the release's own
  // data, while the signature ties the file to the configured key.
  if (auto ok = verify_file(*key, *signature, file); !ok) {
    return std::unexpected(EngineError::signature(std::move(ok.error())));
  }
  return {};
}

}  // namespace korvo::gui::updater
