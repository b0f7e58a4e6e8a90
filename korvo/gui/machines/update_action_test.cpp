// korvo/gui/machines/update_action_test.cpp — Update with this computer's daemon at the pinned
// release, below it (the release served from the loopback server), and unable to check or
// install, against the machine's answers to the enable.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/machines/local_daemon.h"
#include "korvo/gui/machines/machine_actions.h"
#include "korvo/gui/machines/machines_test_support.h"
#include "korvo/gui/updater/dasko_test_release.h"
#include "korvo/gui/updater/test_http_server.h"
#include "testing/scoped_env.h"
#include "testing/stub_dasko.h"
#include "testing/temp_dir.h"

namespace korvo::gui::machines {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::StubDasko;
using korvo_testing::StubReply;
using korvo_testing::TempDir;
using updater::kTestDaskoAsset;
using updater::test_dasko_archive;
using updater::test_dasko_release;
using Result = MachineActionResult;
using UpdateCalls = std::vector<std::string>;

// The cases below compare the whole message, so this text is expected alone or right after one
// sentence about the local step, which brings its own trailing space.
constexpr std::string_view kRestartText =
    "Installed on `m1`. Restart it to load the new daemon (this stops its panes).";
constexpr std::string_view kTooOldText =
    "`m1` runs a Dasko too old for this client. Click Stop & upgrade to stop it (its session is "
    "saved) and install the new binary.";

// This computer's daemon is the stub, answering --version as the case says; the pinned release
// is served from the loopback server.
class UpdateTest : public ::testing::Test {
 protected:
  // Each test starts with the real archive on offer. A test that wants another reply serves the
  // same path again, as the 404 case does.
  void SetUp() override {
    server_.serve(std::string(kTestDaskoAsset), korvo_testing::read_file(test_dasko_archive()));
  }

  // The home and the machine stay the same in each test, so a result can differ only through
  // `local`, the stub's answers and what the server holds.
  Result update(const LocalDaemon& local) {
    return run_machine_action(dasko_.home(), std::nullopt, {MachineAction::Update{"m1"}}, local);
  }

  // Returns the folder it creates, so that temp_ can be made inside a member initializer.
  static fs::path made(const fs::path& folder) {
    fs::create_directories(folder);
    return folder;
  }

  // The order of these members matters, since they are initialised from top to bottom: temp_ needs
  // dir_, and env_ needs both the folder and the server's URL. They are destroyed in reverse, so
  // env_ goes before the server and the folder it names.
  TempDir dir_;
  const fs::path temp_ = made(dir_.path() / "tmp");  // before TMPDIR names it
  updater::TestHttpServer server_;
  ScopedEnv env_{{"no_proxy", "*"},
                 {"TMPDIR", temp_.string()},
                 {"HOME", (dir_.path() / "h").string()},
                 {"DASKO_UPDATE_RELEASE_BASE", server_.url("")}};
  StubDasko dasko_;
};

TEST_F(UpdateTest, AtThePinNothingIsDownloadedAndTheMachineIsOfferedARestart) {
  dasko_.answer("--version", {.out = "dasko v0.14.3\n"});
  EXPECT_EQ(update(LocalDaemon::engine()),
            (Result{Result::NeedsRestart{"m1", std::string(kRestartText)}}));
  // With 0.14.3 here and 0.14.3 pinned, not even a request is made, so this path also works
  // without a network.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});
  // The order counts: the local version is asked first, then the machine is enabled.
  EXPECT_EQ(dasko_.words(), (UpdateCalls{"--version", "machine enable m1 --install"}));
}

TEST_F(UpdateTest, AnOlderDaemonHereIsUpdatedFirst) {
  // One patch below the pin is enough to start the download.
  dasko_.answer("--version", {.out = "dasko v0.14.2\n"});
  EXPECT_EQ(update(LocalDaemon::engine()),
            (Result{Result::NeedsRestart{
                "m1", "Updated this computer to v0.14.3. " + std::string(kRestartText)}}));
  EXPECT_EQ(server_.requested(), std::vector<std::string>{std::string(kTestDaskoAsset)});
  // The pinned daemon took the stub's place and answered the enable.
  EXPECT_EQ(korvo_testing::read_file(dasko_.path()),
            korvo_testing::read_file(test_dasko_release() / "dasko"));
  // The stub's record ends at the version question, because by the time of the enable its file had
  // been replaced.
  EXPECT_EQ(dasko_.words(), UpdateCalls{"--version"});
}

TEST_F(UpdateTest, TheLocalStepsOutcomeComesFirstWhateverTheMachineSays) {
  // Only the check is swapped; the other steps stay those of the engine.
  LocalDaemon offline = LocalDaemon::engine();
  offline.check = [](const updater::EngineConfig&)
      -> std::expected<std::optional<updater::Release>, updater::EngineError> {
    return std::unexpected(updater::EngineError::http("offline"));
  };
  LocalDaemon no_archive = LocalDaemon::engine();
  // A fixed version below the pin takes the run on to the download, which then meets the 404
  // served below.
  no_archive.version = [] { return updater::parse_version("0.14.2"); };
  const std::string kNoCheck = "Could not check for a newer Dasko (http error: offline). ";
  const struct {
    const char* label;
    // A reference, so both daemons have to be declared before the table and outlive it.
    const LocalDaemon& local;
    // An empty reply stands for an enable that succeeds. The two replies about differing versions
    // are worded differently but must both end in NeedsUpgrade.
    StubReply enable;
    Result result;
  } kCases[] = {
      {"check failed",
       offline,
       {},
       {Result::NeedsRestart{"m1", kNoCheck + std::string(kRestartText)}}},
      {"mismatch",
       offline,
       {.exit = 1, .err = "error: protocol version mismatch (client 20, server 18)\n"},
       {Result::NeedsUpgrade{"m1", kNoCheck + std::string(kTooOldText)}}},
      {"binary differs",
       offline,
       {.exit = 1, .err = "remote dasko 0.13.0 does not match local 0.14.3"},
       {Result::NeedsUpgrade{"m1", kNoCheck + std::string(kTooOldText)}}},
      {"other failure",
       offline,
       {.exit = 1, .err = "ssh: no route"},
       {Result::Failed{kNoCheck + "ssh: no route"}}},
      {"install failed",
       no_archive,
       {},
       {Result::NeedsRestart{"m1",
                             "Could not update this computer (http error: HTTP status 404). " +
                                 std::string(kRestartText)}}},
  };
  // Takes the place of the archive from SetUp, and so has to come before the loop.
  server_.serve(std::string(kTestDaskoAsset), "gone", 404);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // One stub serves the whole loop, so its answer is set anew for each case.
    dasko_.answer("machine enable m1 --install", c.enable);
    EXPECT_EQ(update(c.local), c.result);
  }
}

}  // namespace
}  // namespace korvo::gui::machines
