// korvo/gui/updater/engine.h — the update engine's release check and the verification of a
// downloaded release: fetch the manifest, choose this machine's asset, compare versions, apply
// the verification requirements, and check a file's SHA-256 and minisign signature.
//   auto found = is_newer(current_release(feed));
//   if (!found) show(found.error().message());
//   else if (*found) show((*found)->version.to_string());
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/manifest.h"

namespace korvo::gui::updater {

// A manifest is a few kilobytes; this bounds what a hostile feed can make the client hold.
inline constexpr std::size_t kManifestLimit = std::size_t{4} << 20;
// A minisign signature file is four short lines.
inline constexpr std::size_t kSignatureLimit = std::size_t{64} << 10;

// The engine's check: takes the source's latest release (a manifest source GETs its manifest
// and chooses the asset for the source, failing without one even when it is not newer; the
// daemon's pinned source answers without a request), and returns nullopt when the release is not
// newer than the configured version. A newer release must pass check_policy, and what it
// publishes must be usable: a checksum that is not 64 hexadecimal digits is a Parse error, an
// inline signature that does not decode a Signature error, so a release that could never verify
// is refused before anything is downloaded. Blocks on the network: worker threads only.
std::expected<std::optional<Release>, EngineError> is_newer(const EngineConfig& config);

// The requirement check made before a download and again in verify: a required signature needs
// a configured key ("policy requires a minisign signature, but no public key is configured")
// and a non-blank `signature` or `signature_url` ("... but the release publishes none"); a
// required SHA-256 needs a non-blank `sha256`. Failures are Policy errors.
std::expected<void, EngineError> check_policy(const EngineConfig& config, const Asset& asset);

// Checks a downloaded file against its asset: check_policy, then the SHA-256 when the asset
// publishes one (ChecksumMismatch), then, with a key configured, the signature (inline, else
// fetched from `signature_url`) made by that key over the file (Signature errors; an empty one
// under the requirement is a Policy error). Blocks: worker threads only.
std::expected<void, EngineError> verify(const EngineConfig& config,
                                        const std::filesystem::path& file, const Asset& asset);

}  // namespace korvo::gui::updater
