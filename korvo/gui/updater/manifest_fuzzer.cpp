// korvo/gui/updater/manifest_fuzzer.cpp — libFuzzer target for the release manifest, which comes
// from the network before anything about it is verified, and for the choice of its asset. Any
// text must give a manifest or a Parse error, never a crash. A manifest's version writes and
// reads back as itself; an asset chosen for a source has the source's system, architecture and
// format, and a trimmed, lower-case sha256; a release exists for the first asset's own triple.
// Inline signatures go through the signature decoder as the engine would take them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/manifest.h"
#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/version.h"

namespace {

using namespace korvo::gui::updater;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

bool equal_ascii_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Set in the source means equal in the asset.
bool fits(const std::string& wanted, const std::optional<std::string>& have) {
  return wanted.empty() || (have && equal_ascii_blind(wanted, *have));
}

void check_choice(const Manifest& manifest, const ReleaseSource& source) {
  auto release = choose_release(manifest, source);
  if (!release) {
    (void)release.error();
    return;
  }
  require(release->version == manifest.version);
  const Asset& asset = release->asset;
  require(fits(source.os, asset.os) && fits(source.arch, asset.arch) &&
          fits(source.format, asset.format));
  if (asset.sha256) {
    for (char c : *asset.sha256) require(!(c >= 'A' && c <= 'Z'));
    require(asset.sha256->empty() || (asset.sha256->front() != ' ' && asset.sha256->back() != ' '));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)decode_signature(text);
  auto manifest = parse_manifest(text);
  if (!manifest) return 0;
  auto again = parse_version(manifest->version.to_string());
  require(again && *again == manifest->version);

  check_choice(*manifest, ReleaseSource{"", std::string(host_os()), std::string(host_arch()), ""});
  check_choice(*manifest, ReleaseSource{});
  if (!manifest->assets.empty()) {
    const Asset& first = manifest->assets.front();
    const ReleaseSource own{"", first.os.value_or(""), first.arch.value_or(""),
                            first.format.value_or("")};
    require(choose_release(*manifest, own).has_value());
    check_choice(*manifest, own);
  }
  for (const Asset& asset : manifest->assets) {
    if (asset.signature) (void)decode_signature(*asset.signature);
  }
  return 0;
}
