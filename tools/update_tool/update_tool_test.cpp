// tools/update_tool/update_tool_test.cpp — korvo-update-tool against the loopback feed: check,
// download and install of archives signed both ways by minisign, a folder that is no install
// root, an asset name that is no file name, and usage errors.
#include "tools/update_tool/update_tool.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/updater/test_signer.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::tools::update {
namespace {

namespace fs = std::filesystem;
using gui::updater::TestHttpServer;
using gui::updater::TestSigner;

struct ToolRun {
  int code = 0;
  std::string out;
  std::string err;
};

std::string drain(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// The default download folders left under `temp`.
int download_folders_in(const fs::path& temp) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(temp)) {
    count += entry.path().filename().string().starts_with("korvo-update-") ? 1 : 0;
  }
  return count;
}

ToolRun run_tool(const std::vector<std::string>& args, const std::string& key) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ToolRun result;
  result.code = run(args, key, out, err);
  result.out = drain(out);
  result.err = drain(err);
  return result;
}

class UpdateToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    gui::updater::make_program_folder(root_, "1.0.0");
    gui::updater::make_program_folder(dir_.path() / "src" / "korvo-2027.1.0", "2027.1.0");
    archive_ = *gui::updater::tar_gz(dir_.path() / "src", {"korvo-2027.1.0"},
                                     dir_.path() / "korvo.tar.gz");
    bytes_ = korvo_testing::read_file(archive_);
    server_.serve("/korvo.tar.gz", bytes_);
  }

  void publish(std::string_view name, const std::string& signature) {
    server_.serve("/m.json", gui::updater::one_asset_manifest(
                                 "v2027.1.0", name, server_.url("/korvo.tar.gz"),
                                 *gui::updater::sha256_file(archive_), signature));
  }

  korvo_testing::TempDir dir_;
  // Made before TMPDIR names it.
  const fs::path temp_ = [this] {
    fs::create_directories(dir_.path() / "tmp");
    return dir_.path() / "tmp";
  }();
  korvo_testing::ScopedEnv env_ =
      korvo_testing::ScopedEnv({{"no_proxy", "*"}, {"TMPDIR", temp_.string()}});
  const fs::path root_ = dir_.path() / "r" / "korvo";
  TestSigner signer_;
  TestHttpServer server_;
  fs::path archive_;
  std::string bytes_;
};

TEST_F(UpdateToolTest, InstallsAReleaseSignedEitherWay) {
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "minisign -S -l" : "minisign -S");
    publish("korvo.tar.gz", signer_.sign(bytes_, legacy));
    const auto ran = run_tool({"install", "--feed", server_.url("/m.json"), "--root",
                               root_.string()},
                              signer_.public_key());
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_TRUE(ran.out.starts_with("update available: 2027.1.0 (v2027.1.0)\n")) << ran.out;
    EXPECT_NE(ran.out.find(fmt::format("progress: {0}/{0}\n", bytes_.size())), std::string::npos)
        << ran.out;
    EXPECT_TRUE(ran.out.ends_with("installed: " + (root_ / "bin" / "korvo").string() + "\n"))
        << ran.out;
    EXPECT_EQ(korvo_testing::read_file(root_ / "bin" / "korvo"),
              korvo_testing::read_file(dir_.path() / "src" / "korvo-2027.1.0" / "bin" / "korvo"));
    EXPECT_EQ(download_folders_in(temp_), 0);
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(root_.parent_path())) {
      beside.push_back(e.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{".korvo.lock", "korvo"}));
  }
}

TEST_F(UpdateToolTest, ChecksAndDownloads) {
  publish("korvo.tar.gz", signer_.sign(bytes_));
  const auto checked = run_tool({"check", "--feed", server_.url("/m.json")}, signer_.public_key());
  EXPECT_EQ(checked.code, 0);
  EXPECT_EQ(checked.out, "update available: 2027.1.0 (v2027.1.0)\n");

  const auto downloaded =
      run_tool({"download", "--feed", server_.url("/m.json")}, signer_.public_key());
  ASSERT_EQ(downloaded.code, 0) << downloaded.err;
  const auto at = downloaded.out.find("downloaded: ");
  ASSERT_NE(at, std::string::npos);
  fs::path file = downloaded.out.substr(at + 12);
  file = file.string().substr(0, file.string().size() - 1);
  EXPECT_EQ(file.filename(), "korvo.tar.gz");
  EXPECT_EQ(korvo_testing::read_file(file), bytes_);
}

TEST_F(UpdateToolTest, RefusesBeforeDownloadingWhatItCannotInstall) {
  fs::remove(root_ / ".korvo-install");
  publish("korvo.tar.gz", signer_.sign(bytes_));
  const auto no_marker = run_tool(
      {"install", "--feed", server_.url("/m.json"), "--root", root_.string()}, signer_.public_key());
  EXPECT_EQ(no_marker.code, 1);
  EXPECT_EQ(no_marker.err, "update install is not supported on this platform (" +
                               root_.string() + " holds no .korvo-install)\n");
  // This test program is not <root>/bin/korvo.
  const auto no_root =
      run_tool({"install", "--feed", server_.url("/m.json")}, signer_.public_key());
  EXPECT_EQ(no_root.code, 1);
  EXPECT_TRUE(no_root.err.starts_with("update install is not supported on this platform (the "
                                      "program "))
      << no_root.err;
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});

  publish("../x", signer_.sign(bytes_));
  const auto bad_name =
      run_tool({"download", "--feed", server_.url("/m.json")}, signer_.public_key());
  EXPECT_EQ(bad_name.code, 1);
  EXPECT_TRUE(bad_name.err.starts_with(
      "failed to parse release metadata: invalid value: string \"../x\", expected a file name"))
      << bad_name.err;
  EXPECT_EQ(server_.requested(), std::vector<std::string>{"/m.json"});
  EXPECT_EQ(download_folders_in(temp_), 0);
}

TEST(UpdateTool, RefusesBadWords) {
  const std::vector<std::string> kCases[] = {
      {},
      {"upgrade", "--feed", "http://x"},
      {"check"},
      {"check", "--feed"},
      {"install", "--feed", "http://x", "--root"},
      {"check", "--feed", "http://x", "--key", "k"},
  };
  for (const auto& args : kCases) {
    const auto ran = run_tool(args, "");
    EXPECT_EQ(ran.code, 2);
    EXPECT_EQ(ran.err, "usage: korvo-update-tool check|download|install --feed URL [--root DIR]\n");
  }
}

}  // namespace
}  // namespace korvo::tools::update
