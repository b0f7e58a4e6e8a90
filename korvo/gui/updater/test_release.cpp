// korvo/gui/updater/test_release.cpp — release folders, tar archives and manifests for tests.
#include "korvo/gui/updater/test_release.h"

#include <fmt/format.h>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {

namespace fs = std::filesystem;

// The script never looks at its arguments, so it prints "korvo <version>" for --version and for
// anything else. The version is pasted into a double-quoted shell string, so it must hold no
// quote, backslash, backtick or dollar sign.
void make_program_folder(const fs::path& folder, std::string_view version) {
  korvo_testing::write_file(folder / "bin" / "korvo",
                            fmt::format("#!/bin/sh\necho \"korvo {}\"\n", version));
  // Mode 0755. The script is run as a program, which needs the execute bits.
  fs::permissions(folder / "bin" / "korvo", fs::perms::owner_all | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
  korvo_testing::write_file(folder / ".korvo-install", "");
  korvo_testing::write_file(folder / "share" / "notes.txt", fmt::format("release {}\n", version));
}

std::expected<fs::path, std::string> tar_gz(const fs::path& from,
                                            const std::vector<std::string>& members,
                                            const fs::path& out,
                                            const std::vector<std::string>& options) {
  korvo_client::Command tar("tar");
  // -C makes tar enter `from` before it looks up the members, so they are named relative to it:
  // "korvo-2027.1.0" is stored as korvo-2027.1.0/bin/korvo and so on, without the path of `from`.
  tar.arg("-czf").arg(out.string()).arg("-C").arg(from.string());
  for (const std::string& option : options) tar.arg(option);
  for (const std::string& member : members) tar.arg(member);
  const auto done = korvo_client::child_process::run(tar);
  // Two failures are kept apart: no result from running tar gives the error's own message, while a
  // tar that ran and failed gives what it wrote to stderr.
  if (!done) return std::unexpected(done.error().message());
  if (!done->success()) return std::unexpected(done->stderr_text());
  return out;
}

fs::path write_stand_in(const fs::path& path, std::string_view body) {
  // `body` is an argument of the format and not part of it, so braces in a script, as in ${x},
  // arrive unchanged.
  korvo_testing::write_file(path, fmt::format("#!/bin/sh\n{}\n", body));
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return path;
}

std::string one_asset_manifest(std::string_view version, std::string_view name,
                               std::string_view url, std::string_view sha256,
                               std::string_view signature) {
  korvo_client::Json asset{{"name", name},   {"url", url},       {"os", "linux"},
                           {"arch", "x86_64"}, {"format", "tar.gz"}};
  // An empty value leaves the key out altogether, so a test can offer an asset that has no
  // "sha256" at all, which is not the same as one holding "".
  if (!sha256.empty()) asset["sha256"] = sha256;
  if (!signature.empty()) asset["signature"] = signature;
  return korvo_client::Json{{"version", version}, {"assets", korvo_client::Json::array({asset})}}
      .dump();
}

}  // namespace korvo::gui::updater
