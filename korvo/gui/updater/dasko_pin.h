// korvo/gui/updater/dasko_pin.h — the daemon release that this build installs and updates to:
// dasko.pin, a short text compiled into the client that names the version and, for each target
// triple, the SHA-256 of that release's archive `dasko-v<version>-<triple>.tar.gz`.
//   auto pin = pinned_daemon_version();
//   if (!pin) show(pin.error().message());  // "failed to parse release metadata: dasko.pin: ..."
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui::updater {

struct DaskoPinEntry {
  std::string triple;
  std::string sha256;  // 64 lower-case hexadecimal digits
  friend bool operator==(const DaskoPinEntry&, const DaskoPinEntry&) = default;
};

struct DaskoPin {
  std::vector<DaskoPinEntry> entries;  // one per triple line, in file order
  Version version;                     // from the last version line
  friend bool operator==(const DaskoPin&, const DaskoPin&) = default;
};

// Reads a pin: UTF-8 lines ending in LF or CR LF, each trimmed; empty lines and lines starting
// with "#" are skipped. "version <v>" (one leading "v" allowed) sets the version, a later line
// replacing an earlier one; "<triple> <64 hexadecimal digits>" adds an entry. Every fault is a
// Parse error, so it reads "failed to parse release metadata: dasko.pin: ...": "unreadable line
// `{}`" (not two words), "`{}` has no SHA-256" (the triple), "version: " and the tag error, or
// "no version line".
std::expected<DaskoPin, EngineError> parse_dasko_pin(std::string_view text);

// The pin compiled into this build, read.
std::expected<DaskoPin, EngineError> pinned_daemon_version();

}  // namespace korvo::gui::updater
