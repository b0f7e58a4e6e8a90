// korvo/gui/updater/test_release.h — test support: program folders as a release archive holds
// them (bin/korvo, a shell script that prints its version, and the install marker), packed with
// the tar tool, stand-in programs, and a one-asset manifest that offers such an archive.
//   make_program_folder(dir / "src" / "korvo-2027.1.0", "2027.1.0");
//   auto archive = tar_gz(dir / "src", {"korvo-2027.1.0"}, dir / "korvo.tar.gz");
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::updater {

// Creates `folder` with bin/korvo (prints "korvo <version>" for --version), .korvo-install and
// share/notes.txt.
void make_program_folder(const std::filesystem::path& folder, std::string_view version);

// Packs `members` of `from` into the gzip tar file `out` with `tar -czf`, `options` coming
// before the members (for example "-P" to keep absolute names and ".."). Error: tar's complaint.
std::expected<std::filesystem::path, std::string> tar_gz(
    const std::filesystem::path& from, const std::vector<std::string>& members,
    const std::filesystem::path& out, const std::vector<std::string>& options = {});

// Writes `path` (with its folders) as a shell script, 0755, that runs `body`: a stand-in for a
// program such as the daemon binary. Returns `path`.
std::filesystem::path write_stand_in(const std::filesystem::path& path, std::string_view body);

// A manifest of `version` with one linux / x86_64 / tar.gz asset; `sha256` and `signature` are
// left out when empty.
std::string one_asset_manifest(std::string_view version, std::string_view name,
                               std::string_view url, std::string_view sha256,
                               std::string_view signature);

}  // namespace korvo::gui::updater
