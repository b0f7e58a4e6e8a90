// korvo/gui/jobs/daemon_jobs_test.cpp — the daemon's release jobs on a recording installer: the
// check, update now's four outcomes, the automatic update and its warnings; and the session
// commands on a stub daemon binary that records its argv and environment.
#include "korvo/gui/jobs/daemon_jobs.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/session_command_job.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::TempDir;
using updater::Release;
using updater::Version;

// value() throws on text that does not parse, so a mistyped version in a test fails at once.
Version daemon_version_of(std::string_view text) { return updater::parse_version(text).value(); }

// Sets only the version and the tag, for example 1.4.2 and "v1.4.2"; the other fields keep their
// defaults.
Release daemon_release_of(std::string_view version) {
  Release release;
  release.version = daemon_version_of(version);
  release.tag = "v" + std::string(version);
  return release;
}

// Answers as told and records which calls were made, in order.
class RecordingInstaller final : public DaemonInstaller {
 public:
  // The defaults describe a daemon that is up to date: 1.0.0 installed, 1.0.0 pinned and nothing
  // newer. A test changes only the answers it is about.
  std::optional<Version> installed = daemon_version_of("1.0.0");
  // A good check that found nothing: the expected holds a value, and that value is an empty
  // optional. std::unexpected would mean that the check itself failed.
  std::expected<std::optional<Release>, std::string> checked = std::optional<Release>();
  std::optional<Version> latest;
  // Given back by each install, whatever the release; a test that wants a failing install replaces
  // it with an error.
  std::expected<std::filesystem::path, std::string> installed_at =
      std::filesystem::path("/home/u/.local/bin/dasko");
  std::expected<Version, std::string> pin = daemon_version_of("1.0.0");
  std::vector<std::string> calls;

  std::optional<Version> installed_version() override {
    calls.push_back("version");
    return installed;
  }
  std::expected<std::optional<Release>, std::string> check(
      const std::optional<Version>& current) override {
    // Records the version it was handed, "check 1.0.0" or "check none", so a test can see that a
    // job passes on what it read. The answer does not depend on it.
    calls.push_back("check " + (current ? current->to_string() : "none"));
    return checked;
  }
  std::optional<Version> latest_version() override {
    calls.push_back("latest");
    return latest;
  }
  std::expected<std::filesystem::path, std::string> install(const Release& release) override {
    calls.push_back("install " + release.version.to_string());
    return installed_at;
  }
  std::expected<Version, std::string> pinned_version() override {
    calls.push_back("pin");
    return pin;
  }
};

TEST(DaemonJobs, VersionAndCheckReportWhatTheInstallerSays) {
  RecordingInstaller installer;
  // No installed daemon, which both jobs below must hand on as none.
  installer.installed.reset();
  EXPECT_EQ(std::get<DaemonVersion>(daemon_version_job(installer)).installed, std::nullopt);

  installer.checked = std::optional<Release>(daemon_release_of("1.4.2"));
  installer.latest = daemon_version_of("1.5.0");
  auto checked = std::get<ReleaseCheck>(check_daemon_release_job(installer));
  EXPECT_EQ(checked.installed, std::nullopt);
  // Tests the expected and then the optional inside it, because the next line dereferences both.
  ASSERT_TRUE(checked.newer && *checked.newer);
  EXPECT_EQ((*checked.newer)->version, daemon_version_of("1.4.2"));
  EXPECT_EQ(checked.latest, daemon_version_of("1.5.0"));
  // One recorder serves both jobs. The first "version" is from daemon_version_job; the other three
  // are the release check's, which reads the version before it checks it.
  EXPECT_EQ(installer.calls,
            (std::vector<std::string>{"version", "version", "check none", "latest"}));

  installer.installed = daemon_version_of("1.4.2");
  // A failing check must not hide the rest of the answer: the installed version is still reported
  // next to the error.
  installer.checked = std::unexpected(std::string("manifest unreadable"));
  checked = std::get<ReleaseCheck>(check_daemon_release_job(installer));
  EXPECT_EQ(checked.installed, daemon_version_of("1.4.2"));
  EXPECT_EQ(checked.newer, std::unexpected(std::string("manifest unreadable")));
}

TEST(DaemonJobs, UpdateNowEndsInExactlyOneOfItsFourOutcomes) {
  using Checked = std::expected<std::optional<Release>, std::string>;
  using Installed = std::expected<std::filesystem::path, std::string>;
  // Each row gives what the check and the install answer, the notice expected and the exact calls.
  // The path given in the first two rows is never used, as their calls end before any install;
  // that is how a row shows that nothing was put in place.
  const struct {
    const char* name;
    Checked checked;
    Installed installed;
    std::optional<ActionOutcome> notice;  // none: installed
    std::vector<std::string> calls;
  } kCases[] = {
      {"failing check",
       std::unexpected(std::string("offline")),
       "/b/dasko",
       ActionOutcome{true, "update failed: offline"},
       {"version", "check 1.0.0"}},
      {"not newer",
       std::optional<Release>(),
       "/b/dasko",
       ActionOutcome{false, "Dasko is already up to date."},
       {"version", "check 1.0.0"}},
      {"failing install",
       std::optional<Release>(daemon_release_of("1.4.2")),
       std::unexpected(std::string("checksum mismatch")),
       ActionOutcome{true, "install failed: checksum mismatch"},
       {"version", "check 1.0.0", "install 1.4.2"}},
      {"success",
       std::optional<Release>(daemon_release_of("1.4.2")),
       "/b/dasko",
       std::nullopt,
       {"version", "check 1.0.0", "install 1.4.2"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingInstaller installer;
    installer.checked = c.checked;
    installer.installed_at = c.installed;
    const DaemonMessage message = update_daemon_now_job(installer);
    EXPECT_EQ(installer.calls, c.calls);
    // A row without a notice expects DaemonInstalled. std::get throws when the message holds
    // another type, so an outcome of the wrong kind fails the row.
    if (c.notice) {
      const auto& got = std::get<ActionOutcome>(message);
      EXPECT_EQ(got.error, c.notice->error);
      EXPECT_EQ(got.text, c.notice->text);
    } else {
      const auto& got = std::get<DaemonInstalled>(message);
      EXPECT_EQ(got.release.version, daemon_version_of("1.4.2"));
      // The tag shows that the release from the check reaches the answer whole, not just its
      // version.
      EXPECT_EQ(got.release.tag, "v1.4.2");
      EXPECT_EQ(got.path, "/b/dasko");
    }
  }
}

TEST(DaemonJobs, AutomaticUpdateLogsEachFailureOnceAndSuccessNotAtAll) {
  {
    korvo_testing::CapturedLog log;
    RecordingInstaller installer;
    installer.checked = std::optional<Release>(daemon_release_of("1.4.2"));
    // The check finds 1.4.2 but the install fails. The text comes back as it is, "disk full",
    // without the "install failed: " that update now puts before it.
    installer.installed_at = std::unexpected(std::string("disk full"));
    const auto got = std::get<DaemonUpdated>(auto_update_daemon_job(installer)).outcome;
    EXPECT_TRUE(got.error);
    EXPECT_EQ(got.text, "disk full");
    // The first count finds the job's own message; the second finds no further warning of any kind
    // in the captured text.
    EXPECT_EQ(log.count("installing Dasko failed"), 1u) << log.text();
    EXPECT_EQ(log.count("warning"), 1u) << log.text();
  }
  {
    korvo_testing::CapturedLog log;
    RecordingInstaller installer;
    // `checked` keeps its default of nothing newer, which is the only way the job gets to reading
    // the pin.
    installer.pin = std::unexpected(std::string("dasko.pin: no version line"));
    const auto got = std::get<DaemonUpdated>(auto_update_daemon_job(installer)).outcome;
    EXPECT_TRUE(got.error);
    EXPECT_EQ(installer.calls, (std::vector<std::string>{"version", "check 1.0.0", "pin"}))
        << "not newer: only the pin is read";
    EXPECT_EQ(log.count("installing Dasko failed"), 1u) << log.text();
  }
  {
    // Captures from debug level up, so that the empty log below also rules out a quieter message
    // about the success.
    korvo_testing::CapturedLog log(spdlog::level::debug);
    RecordingInstaller installer;
    installer.checked = std::optional<Release>(daemon_release_of("1.4.2"));
    const auto got = std::get<DaemonUpdated>(auto_update_daemon_job(installer)).outcome;
    EXPECT_FALSE(got.error);
    EXPECT_EQ(got.text,
              "Installed Dasko 1.4.2 at /home/u/.local/bin/dasko. Restart the daemon to load it.");
    EXPECT_EQ(log.text(), "");
  }
}

// A daemon binary that appends its arguments and DASKO_HOME to `log`.
std::filesystem::path recording_binary(const TempDir& dir, const std::filesystem::path& log) {
  const auto path = dir.path() / "dasko";
  // "$*" joins the arguments with spaces, and ">>" appends, so several runs leave one line each.
  // The stream is a temporary that closes at the end of this statement, which puts the whole
  // script on disk before it is made executable and run.
  std::ofstream(path) << "#!/bin/sh\necho \"$* home=$DASKO_HOME\" >> '" << log.string() << "'\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

std::string read_argv_log(const std::filesystem::path& path) {
  // A log that was never written reads as an empty string, not as an error.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SessionCommandJob, StopsOrDeletesWithTheDaemonsCommandLine) {
  TempDir dir;
  const auto log = dir.path() / "argv.log";
  // DASKO_BIN makes the job run the recording script in place of an installed daemon.
  korvo_testing::ScopedEnv env({{"DASKO_BIN", recording_binary(dir, log).string()}});
  auto stopped = std::get<SessionStopped>(session_command_job("/h", "work", false));
  EXPECT_EQ(stopped.session, "work");
  EXPECT_FALSE(stopped.deleted);
  auto deleted = std::get<SessionStopped>(session_command_job("/h", "work", true));
  EXPECT_TRUE(deleted.deleted);
  // One line per run, in order. The home is not among the arguments; it arrives through
  // DASKO_HOME, here "/h".
  const std::string both = "session stop work home=/h\nsession delete work home=/h\n";
  EXPECT_EQ(read_argv_log(log), both);

  // The name is refused before any process starts, which the unchanged log shows. The failure
  // still names the session as it was given, and the flag true becomes the Delete operation.
  auto invalid = std::get<SessionCommandFailed>(session_command_job("/h", "../x", true));
  EXPECT_EQ(invalid.text, "invalid session name: ../x");
  EXPECT_EQ(invalid.session, "../x");
  EXPECT_EQ(invalid.operation, SessionOperation::Delete);
  EXPECT_EQ(read_argv_log(log), both) << "the stub never ran";
}

TEST(SessionCommandJob, AMissingDaemonNamesTheHomeAndKeepsTheDeleteFlag) {
  TempDir dir;
  // Without DASKO_BIN, and with PATH and HOME on an empty folder, a daemon installed on the
  // computer that runs the test cannot be found.
  korvo_testing::ScopedEnv env(
      {{"DASKO_BIN", std::nullopt}, {"PATH", dir.path().string()}, {"HOME", dir.path().string()}});
  // The home "h" is never created; it is there to appear in the error text.
  auto failed = std::get<SessionCommandFailed>(session_command_job(dir.path() / "h", "work", true));
  EXPECT_EQ(failed.text, "no Dasko server at " + (dir.path() / "h").string());
  EXPECT_EQ(failed.operation, SessionOperation::Delete);
}

}  // namespace
}  // namespace korvo::gui::jobs
