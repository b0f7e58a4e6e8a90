// tools/update_tool/update_tool_test.cpp — korvo-update-tool against the loopback feed: check,
// download and install of archives signed both ways by minisign, a folder that is no install
// root, an asset name that is no file name, and usage errors; the daemon's check and install at
// the test pin, and daemon installs killed at random moments.
#include "tools/update_tool/update_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/updater/test_signer.h"
#include "korvo_client/command.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::tools::update {
namespace {

namespace fs = std::filesystem;
using gui::updater::TestHttpServer;
using gui::updater::TestSigner;

// Runs the tool inside the test process through run_tool(), which catches both streams in
// temporary files, and compares exit codes, texts, files on disk and the requests the loopback
// server saw. UpdateToolTest builds, signs and serves its own archive, while DaemonToolTest serves
// a stored release. Both fixtures point TMPDIR into a temporary folder, and the daemon one HOME as
// well, so that downloads and installs land there. The kill test starts the tool as a separate
// process instead, since a SIGKILL would otherwise end the test too.
struct ToolRun {
  int code = 0;
  std::string out;
  std::string err;
};

// Takes the stream over and closes it, which also deletes a tmpfile(). The rewind is needed for
// more than the position: C asks for a flush or a seek between writing a stream and reading it.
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

// Each run gets fresh streams, so the text of one run cannot show up in the next.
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
    // GTEST_SKIP leaves SetUp and the test body is then not run, so the code below can count on a
    // working signer.
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    gui::updater::make_program_folder(root_, "1.0.0");
    gui::updater::make_program_folder(dir_.path() / "src" / "korvo-2027.1.0", "2027.1.0");
    archive_ = *gui::updater::tar_gz(dir_.path() / "src", {"korvo-2027.1.0"},
                                     dir_.path() / "korvo.tar.gz");
    // Kept in memory because the same bytes are served, signed and compared with the downloaded
    // file.
    bytes_ = korvo_testing::read_file(archive_);
    server_.serve("/korvo.tar.gz", bytes_);
  }

  // Only the asset's name and signature vary: the URL points at the real archive and the digest is
  // the true one. A test can so spoil the name alone and know what caused the refusal.
  void publish(std::string_view name, const std::string& signature) {
    server_.serve("/m.json", gui::updater::one_asset_manifest(
                                 "v2027.1.0", name, server_.url("/korvo.tar.gz"),
                                 *gui::updater::sha256_file(archive_), signature));
  }

  // The order of the members matters: temp_ and root_ are built from dir_, and env_ from temp_.
  // Destruction runs backwards, so env_ is gone before the folder it names.
  korvo_testing::TempDir dir_;
  // Made before TMPDIR names it.
  const fs::path temp_ = [this] {
    fs::create_directories(dir_.path() / "tmp");
    return dir_.path() / "tmp";
  }();
  // no_proxy keeps a proxy configured on the machine from taking the loopback requests.
  korvo_testing::ScopedEnv env_ =
      korvo_testing::ScopedEnv({{"no_proxy", "*"}, {"TMPDIR", temp_.string()}});
  const fs::path root_ = dir_.path() / "r" / "korvo";
  TestSigner signer_;
  TestHttpServer server_;
  fs::path archive_;
  std::string bytes_;
};

TEST_F(UpdateToolTest, InstallsAReleaseSignedEitherWay) {
  // The second pass installs over the result of the first, in the same root.
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "minisign -S -l" : "minisign -S");
    publish("korvo.tar.gz", signer_.sign(bytes_, legacy));
    const auto ran = run_tool({"install", "--feed", server_.url("/m.json"), "--root",
                               root_.string()},
                              signer_.public_key());
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_TRUE(ran.out.starts_with("update available: 2027.1.0 (v2027.1.0)\n")) << ran.out;
    // The final figures must appear even if they came within the print interval, which is the case
    // ProgressLines::finish() covers.
    EXPECT_NE(ran.out.find(fmt::format("progress: {0}/{0}\n", bytes_.size())), std::string::npos)
        << ran.out;
    EXPECT_TRUE(ran.out.ends_with("installed: " + (root_ / "bin" / "korvo").string() + "\n"))
        << ran.out;
    EXPECT_EQ(korvo_testing::read_file(root_ / "bin" / "korvo"),
              korvo_testing::read_file(dir_.path() / "src" / "korvo-2027.1.0" / "bin" / "korvo"));
    EXPECT_EQ(download_folders_in(temp_), 0);
    // Only the lock file may stand next to the root afterwards, so a leftover working folder fails
    // the test. The names are sorted because directory_iterator promises no order.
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
  // The whole text is compared, so a check that went on to download would fail here.
  EXPECT_EQ(checked.out, "update available: 2027.1.0 (v2027.1.0)\n");

  const auto downloaded =
      run_tool({"download", "--feed", server_.url("/m.json")}, signer_.public_key());
  ASSERT_EQ(downloaded.code, 0) << downloaded.err;
  const auto at = downloaded.out.find("downloaded: ");
  ASSERT_NE(at, std::string::npos);
  // Skips the 12 characters of "downloaded: ", and the next line cuts the newline. This works
  // because the path is on the last line a download prints.
  fs::path file = downloaded.out.substr(at + 12);
  file = file.string().substr(0, file.string().size() - 1);
  EXPECT_EQ(file.filename(), "korvo.tar.gz");
  EXPECT_EQ(korvo_testing::read_file(file), bytes_);
}

TEST_F(UpdateToolTest, RefusesBeforeDownloadingWhatItCannotInstall) {
  // Without this marker file the folder no longer counts as an install root.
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
  // Neither install reached the server, because the root is resolved before the feed is asked.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});

  // This name would climb out of the download folder. The archive's signature is a good one, so
  // the refusal must come from the name.
  publish("../x", signer_.sign(bytes_));
  const auto bad_name =
      run_tool({"download", "--feed", server_.url("/m.json")}, signer_.public_key());
  EXPECT_EQ(bad_name.code, 1);
  EXPECT_TRUE(bad_name.err.starts_with(
      "failed to parse release metadata: invalid value: string \"../x\", expected a file name"))
      << bad_name.err;
  // Just the manifest was fetched: the refusal comes before the archive is requested.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{"/m.json"});
  EXPECT_EQ(download_folders_in(temp_), 0);
}

TEST(UpdateTool, RefusesBadWords) {
  // The cases in order: no word, an unknown word, no feed, a flag without its value (twice) and an
  // unknown flag. The key can be empty because run() answers with the usage text before it uses
  // the key.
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
    EXPECT_EQ(ran.err,
              "usage: korvo-update-tool check|download|install --feed URL [--root DIR]\n"
              "       korvo-update-tool daemon-check|daemon-install\n");
  }
}

// Serves as the request path and, without its leading slash, as the file's place under the
// fixture's release folder. With the slash, the path operator would take it as absolute and drop
// the folder before it.
constexpr std::string_view kDaskoAsset = "/v0.14.3/dasko-v0.14.3-x86_64-unknown-linux-musl.tar.gz";
const fs::path kDaskoFixture = KORVO_TEST_DASKO_RELEASE;

// A home without a daemon, and the fixture release on the loopback server.
class DaemonToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TMPDIR names this folder from the moment env_ is built, so it has to exist before the tool
    // runs. home_ is not created here: the install has to make the way down to .local/bin itself.
    fs::create_directories(temp_);
    server_.serve(std::string(kDaskoAsset),
                  korvo_testing::read_file(kDaskoFixture / "release" / kDaskoAsset.substr(1)));
  }

  korvo_testing::TempDir dir_;
  const fs::path temp_ = dir_.path() / "tmp";
  const fs::path home_ = dir_.path() / "h";
  TestHttpServer server_;
  // Declared last, since its values come from temp_, home_ and server_. DASKO_BIN gets no value
  // and PATH is cut to the system folders, so that a daemon elsewhere on the machine is not taken
  // for the installed one.
  korvo_testing::ScopedEnv env_ = korvo_testing::ScopedEnv({{"no_proxy", "*"},
                                                            {"TMPDIR", temp_.string()},
                                                            {"HOME", home_.string()},
                                                            {"DASKO_BIN", std::nullopt},
                                                            {"PATH", "/usr/bin:/bin"},
                                                            {"DASKO_UPDATE_RELEASE_BASE",
                                                             server_.url("")}});
};

TEST_F(DaemonToolTest, ChecksThePinAndTheProjectsLatestRelease) {
  // 0.15.0 is newer than the pin, yet the install below must still choose 0.14.3: this manifest
  // only feeds the extra line of the check.
  server_.serve("/latest.json", R"({"version":"v0.15.0"})");
  korvo_testing::ScopedEnv manifest({{"DASKO_UPDATE_MANIFEST", server_.url("/latest.json")}});
  // The key is empty because run() does not hand it to run_daemon().
  const auto checked = run_tool({"daemon-check"}, "");
  EXPECT_EQ(checked.code, 0) << checked.err;
  EXPECT_EQ(checked.out,
            "installed version: none\nupdate available: 0.14.3 (v0.14.3)\n"
            "newer release published: 0.15.0\n");

  const auto installed = run_tool({"daemon-install"}, "");
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(installed.out, "installed version: none\nupdate available: 0.14.3 (v0.14.3)\n"
                           "installed: " +
                               (home_ / ".local/bin/dasko").string() + "\n");
  // The check now finds what the install wrote, and calls it up to date although a newer release
  // is published.
  const auto again = run_tool({"daemon-check"}, "");
  EXPECT_EQ(again.out,
            "installed version: 0.14.3\nup to date (0.14.3)\nnewer release published: 0.15.0\n");
}

TEST_F(DaemonToolTest, RefusesWithoutAHomeBeforeAnyRequest) {
  korvo_testing::ScopedEnv no_home({{"HOME", ""}});
  const auto ran = run_tool({"daemon-install"}, "");
  EXPECT_EQ(ran.code, 1);
  EXPECT_EQ(ran.err, "install failed: HOME is not set\n");
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});
}

// Runs the test-pin tool's daemon-install in this environment with its output dropped; returns
// its process id.
pid_t spawn_daemon_install() {
  const korvo_client::Command command =
      korvo_client::Command(KORVO_UPDATE_TOOL_TEST_PIN).arg("daemon-install");
  // argv and envp point into these strings, so both vectors must stay alive and unchanged until
  // posix_spawn() returns.
  std::vector<std::string> argv_text = command.argv();
  std::vector<std::string> env_text = command.environment();
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (std::string& a : argv_text) argv.push_back(a.data());
  for (std::string& e : env_text) envp.push_back(e.data());
  // posix_spawn() takes no lengths: a null pointer ends each list.
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, KORVO_UPDATE_TOOL_TEST_PIN, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn() returns an error number instead of setting errno, so zero alone is success.
  // Callers check for an id above 0.
  return spawned == 0 ? pid : -1;
}

// Returns the raw wait status, which is 0 only for a normal exit with code 0; a process ended by
// SIGKILL gives another value. A wait interrupted by a signal is started again.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST_F(DaemonToolTest, AnInstallKilledAtAnyMomentLeavesTheOldOrTheNewBinary) {
  const fs::path installed = home_ / ".local/bin/dasko";
  const fs::path old_binary = dir_.path() / "old-dasko";
  gui::updater::write_stand_in(old_binary, "echo 'dasko v0.14.2'");
  const std::string old_sha = *gui::updater::sha256_file(old_binary);
  const std::string new_sha = *gui::updater::sha256_file(kDaskoFixture / "dasko");
  // The old binary goes back by a rename, so that it too is whole at every moment.
  const auto put_back_old = [&] {
    fs::create_directories(installed.parent_path());
    // The copy lies under dir_, as the home does, because a rename cannot cross file systems.
    fs::copy_file(old_binary, dir_.path() / "old-copy", fs::copy_options::overwrite_existing);
    fs::rename(dir_.path() / "old-copy", installed);
  };

  // One whole install tells how long the kills may wait.
  put_back_old();
  const auto start = std::chrono::steady_clock::now();
  const pid_t timed = spawn_daemon_install();
  ASSERT_GT(timed, 0);
  ASSERT_EQ(wait_for(timed), 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  // Shows that an install left alone does replace the binary. Without this, a tool that never
  // installed anything would pass the loop below.
  ASSERT_EQ(*gui::updater::sha256_file(installed), new_sha);

  const unsigned seed = std::random_device()();
  // A failure names its seed, from which the same delays can be drawn again.
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 random(seed);
  // The delays reach a quarter past a whole install: if that took 80 ms, they lie between 0 and
  // 100 ms, so a kill can fall before, during or after the replacement.
  std::uniform_int_distribution<long> delay_us(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 5 / 4);
  int ended_new = 0;
  for (int i = 0; i < 50; ++i) {
    put_back_old();
    const pid_t pid = spawn_daemon_install();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(pid, SIGKILL);
    // The process is reaped before the file is hashed, so it can write nothing more. Until then an
    // install that ended early keeps its process id, so the kill above cannot hit another process.
    wait_for(pid);
    const auto sha = gui::updater::sha256_file(installed);
    // A missing or unreadable file fails here. A half-written one fails at the next line, as its
    // digest matches neither binary.
    ASSERT_TRUE(sha) << "install " << i << ": " << sha.error();
    ASSERT_TRUE(*sha == old_sha || *sha == new_sha) << "install " << i << " left " << *sha;
    ended_new += *sha == new_sha ? 1 : 0;
  }
  // How many installs finished before their kill, for the record.
  RecordProperty("installs_finished_before_the_kill", ended_new);
}

}  // namespace
}  // namespace korvo::tools::update
