// korvo/gui/updater/manifest.h — the release manifest: a JSON object with the release's version,
// notes and downloadable assets, and the choice of the asset that fits a release source. The
// manifest comes from the network, so every field is checked for its type and nothing is trusted.
//   auto manifest = parse_manifest(body);
//   auto release = choose_release(*manifest, config.source);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui::updater {

struct Asset {
  std::string name;  // the download is stored under this name
  std::string url;
  std::optional<std::uint64_t> size;
  std::optional<std::string> sha256;  // as published; a chosen asset's is trimmed and lower-cased
  std::optional<std::string> signature;      // an inline minisign signature
  std::optional<std::string> signature_url;  // where the signature is, when not inline
  std::optional<std::string> os;
  std::optional<std::string> arch;
  std::optional<std::string> format;
  friend bool operator==(const Asset&, const Asset&) = default;
};

struct Manifest {
  Version version;
  std::string version_text;  // as written, blanks around it removed
  std::optional<std::string> notes;
  std::optional<std::string> notes_url;
  std::vector<Asset> assets;
};

// A newer release with the one asset chosen for this machine.
struct Release {
  Version version;
  std::string tag;  // the version as the manifest writes it (e.g. "v2026.12.0")
  std::optional<std::string> notes;
  std::optional<std::string> notes_url;
  Asset asset;
};

// True when `name` can name a file inside a folder: not empty, not "." or "..", and holding
// neither "/" nor NUL. An asset's name becomes the downloaded file's name.
bool is_file_name(std::string_view name);

// Reads a manifest. `schema_version`, when present, must be 1; `version` is required (blanks
// around it and one leading "v" are ignored) and must be a semantic version; `assets` is
// required, each with a `name` (a file name, see is_file_name) and a `url`. Unknown keys are ignored; null means absent; a key
// given twice is refused. Errors are Parse errors naming the fault and, for JSON faults, the
// line and column.
std::expected<Manifest, EngineError> parse_manifest(std::string_view text);

// The release with the first asset, in manifest order, whose os, arch and format equal the
// source's (ASCII case ignored; each checked only when the source sets it, and then required in
// the asset). No such asset: the NoAsset error naming this machine's system and architecture.
// The chosen asset's sha256 is trimmed and lower-cased.
std::expected<Release, EngineError> choose_release(const Manifest& manifest,
                                                   const ReleaseSource& source);

// This machine's operating system and architecture as the NoAsset error names them.
std::string_view host_os();
std::string_view host_arch();

}  // namespace korvo::gui::updater
