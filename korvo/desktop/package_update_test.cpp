// The release scripts/package makes, taken through the update engine the way the program's
// updater takes it: served on 127.0.0.1 beside its manifest and signed by a throwaway key that
// the engine is configured with, it replaces an older program folder, whose bin/korvo then
// prints the new version; a tampered archive is refused and the old program keeps running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "korvo/gui/updater/download.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/install.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/version.h"
#include "korvo_client/version.h"
#include "testing/shell_output.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::shell_output;
using korvo_testing::write_file;

// The older release a person has installed: a program folder made from a release archive.
constexpr std::string_view kOldVersion = "0.0.1";

std::string shell_word(const fs::path& path) { return "'" + path.string() + "'"; }

// One package of this build, made once for every test: its manifest and archive are served,
// each test changing what it needs.
class PackageUpdate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new korvo_testing::TempDir;
    server_ = new TestHttpServer;
    const fs::path dir = work_->path();
    ASSERT_EQ(std::system(("minisign -G -W -f -p " + shell_word(dir / "test.pub") + " -s " +
                           shell_word(dir / "test.key") + " >/dev/null")
                              .c_str()),
              0);
    const std::string made = shell_output(
        shell_word(fs::path(KORVO_SOURCE_DIR) / "scripts/package") + " --build-dir " +
        shell_word(KORVO_BUILD_DIR) + " --key " + shell_word(dir / "test.key") + " --base-url " +
        server_->url("") + " --out " + shell_word(dir / "out") + " --root " + shell_word(root()));
    ASSERT_EQ(made, (dir / "out/manifest.json").string());
    manifest_ = read_file(dir / "out/manifest.json");
    const std::string name = shell_output("jq -r '.assets[0].name' " + shell_word(made));
    archive_path_ = "/" + name;
    archive_ = read_file(dir / "out" / name);
    ASSERT_FALSE(archive_.empty());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete work_;
  }

  void SetUp() override {
    server_->serve("/manifest.json", manifest_);
    server_->serve(archive_path_, archive_);
    // The old program: a folder made from an earlier release, installed as the package's root.
    fs::remove_all(root());
    write_file(root() / kInstallMarker, "");
    write_file(root() / "bin/korvo", "#!/bin/sh\necho 'korvo " + std::string(kOldVersion) + "'\n");
    fs::permissions(root() / "bin/korvo", fs::perms::owner_all);
  }

  static fs::path root() { return work_->path() / "korvo"; }

  // The running program's configuration with the test key, an older running version, this
  // root and the served manifest.
  static EngineConfig config() {
    EngineConfig config;
    const std::string pub = read_file(work_->path() / "test.pub");
    config.public_key = pub.substr(pub.find('\n') + 1, 56);
    config.current_version = *parse_version(kOldVersion);
    config.require_sha256 = true;
    config.source = ReleaseSource{server_->url("/manifest.json"), "linux", "x86_64", "tar.gz"};
    config.install_root = root();
    config.download_folder = work_->path() / "downloads";
    return config;
  }

  // The engine's whole update: check, download, verify, install.
  static std::expected<fs::path, EngineError> update() {
    const auto found = is_newer(config());
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::unexpected(EngineError::install("no newer release"));
    const auto file = download(config(), **found, [](std::uint64_t, std::uint64_t) {});
    if (!file) return std::unexpected(file.error());
    return install(config(), *file);
  }

  static std::string version_of(const fs::path& program) {
    return shell_output(shell_word(program) + " --version");
  }

  static inline korvo_testing::TempDir* work_ = nullptr;
  static inline TestHttpServer* server_ = nullptr;
  static inline std::string manifest_;
  static inline std::string archive_path_;
  static inline std::string archive_;
};

TEST_F(PackageUpdate, TheNewReleaseReplacesTheProgramFolder) {
  const auto program = update();
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(*program, fs::canonical(root()) / "bin/korvo");
  EXPECT_EQ(version_of(*program), "korvo " + std::string(korvo_client::kClientVersion));
  // The desktop entry inside the release names the folder it was installed as.
  EXPECT_EQ(shell_output("sed -n 's/^Exec=//p' " +
                         shell_word(root() / "share/applications/dev.korvo.app.desktop")),
            (root() / "bin/korvo").string());
  EXPECT_TRUE(fs::exists(root() / kInstallMarker)) << "a later release could not replace it";
}

TEST_F(PackageUpdate, ATamperedArchiveIsRefusedAndTheOldProgramStays) {
  std::string tampered = archive_;
  tampered[tampered.size() / 2] ^= 0x01;
  const std::string good_sha =
      shell_output("jq -r '.assets[0].sha256' " + shell_word(work_->path() / "out/manifest.json"));
  const struct {
    const char* what;
    bool manifest_follows;  // a hostile feed publishes the tampered archive's own checksum
    EngineError::Kind refused;
  } kCases[] = {
      {"the published checksum", false, EngineError::Kind::ChecksumMismatch},
      {"the signature", true, EngineError::Kind::Signature},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    server_->serve(archive_path_, tampered);
    std::string manifest = manifest_;
    if (c.manifest_follows) {
      write_file(work_->path() / "tampered", tampered);
      const std::string sha = shell_output("sha256sum " + shell_word(work_->path() / "tampered") +
                                           " | cut -d' ' -f1");
      manifest.replace(manifest.find(good_sha), good_sha.size(), sha);
    }
    server_->serve("/manifest.json", manifest);

    const auto program = update();
    ASSERT_FALSE(program);
    EXPECT_EQ(program.error().kind(), c.refused) << program.error().message();
    EXPECT_EQ(version_of(root() / "bin/korvo"), "korvo " + std::string(kOldVersion));
  }
}

}  // namespace
}  // namespace korvo::gui::updater
