// korvo/gui/updater/dasko_test_release.h — the daemon's fixture release that the build packs for
// tests (korvo/gui/updater/CMakeLists.txt): its folder, and where a release server offers its
// archive. For test programs compiled with KORVO_TEST_DASKO_RELEASE.
//   server.serve(std::string(kTestDaskoAsset), read_file(test_dasko_archive()));
#pragma once

#include <filesystem>
#include <string_view>

namespace korvo::gui::updater {

// The release's archive, as a path on a release server.
inline constexpr std::string_view kTestDaskoAsset =
    "/v0.14.3/dasko-v0.14.3-x86_64-unknown-linux-musl.tar.gz";

// The folder that holds dasko, dasko.pin and release/v0.14.3/<archive>.
inline std::filesystem::path test_dasko_release() { return KORVO_TEST_DASKO_RELEASE; }

// The archive's file in that folder.
inline std::filesystem::path test_dasko_archive() {
  return test_dasko_release() / "release" / kTestDaskoAsset.substr(1);
}

}  // namespace korvo::gui::updater
