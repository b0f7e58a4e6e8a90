// korvo/gui/machines/machine_actions_test.cpp — the catalog commands as the stub daemon receives
// them, their failures, the profile words an Add refuses, a machine missing from the catalog, and
// Restart over the stand-in ssh.
#include "korvo/gui/machines/machine_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/machines/daemon_command.h"
#include "korvo/gui/machines/machines_test_support.h"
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
using Action = MachineAction;
using Result = MachineActionResult;
using Words = std::vector<std::string>;

TEST(CatalogCommands, RunTheirArgumentsForTheGivenHomeAndSession) {
  const struct {
    Action action;
    std::optional<std::string> session;
    std::string words;
    std::string text;
  } kCases[] = {
      {{Action::Add{"m1", "h", "", ""}}, std::nullopt, "machine add m1 --host h", "Added `m1`."},
      {{Action::Add{"m1", "h", "L", "S", true}},
       std::nullopt,
       "machine add m1 --host h --label L --session S --install",
       "Added `m1`."},
      {{Action::Add{"m1", "h", "", "", true}},
       std::nullopt,
       "machine add m1 --host h --install",
       "Added `m1`."},
      {{Action::Add{"m1", "h", "", ""}}, "W", "--session W machine add m1 --host h", "Added `m1`."},
      {{Action::Enable{"m1"}}, std::nullopt, "machine enable m1", "Enabled `m1`."},
      {{Action::Disable{"m1"}}, "W", "--session W machine disable m1", "Disabled `m1`."},
      {{Action::Remove{"m1"}}, std::nullopt, "machine remove m1", "Removed `m1`."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words);
    // A new stub for each case starts with an empty log, so the count of one below covers this
    // action alone.
    StubDasko dasko;
    EXPECT_EQ(run_machine_action(dasko.home(), c.session, c.action),
              (Result{Result::Done{c.text}}));
    const auto calls = dasko.calls();
    // Has to be an ASSERT: with an empty log, calls[0] would read past the end.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words, c.words);
    EXPECT_EQ(calls[0].home, dasko.home().string());
    // The session may reach the daemon only as the --session words; a value inherited from the
    // environment could point the command at another session.
    EXPECT_EQ(calls[0].session, "unset");  // the stub's environment says "elsewhere"
  }
}

TEST(CatalogCommands, FailuresCarryStandardErrorTrimmedOrSayTheCommandFailed) {
  // Standard output is not used for the text: the second case writes only there and still gets the
  // general sentence. In the last case the byte FF, which is not valid UTF-8, comes back as EF BF
  // BD, the replacement character U+FFFD.
  const struct {
    StubReply reply;
    std::string text;
  } kCases[] = {
      {{.exit = 1}, "The command failed."},
      {{.exit = 1, .out = "said on standard output\n"}, "The command failed."},
      {{.exit = 1, .err = "  boom \n"}, "boom"},
      {{.exit = 3, .err = "bad \xff byte"}, "bad \xef\xbf\xbd byte"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    StubDasko dasko;
    dasko.answer("machine enable m1", c.reply);
    EXPECT_EQ(run_machine_action(dasko.home(), std::nullopt, {Action::Enable{"m1"}}),
              (Result{Result::Failed{c.text}}));
  }

  TempDir empty;
  {
    // With DASKO_BIN unset and both PATH and HOME pointing at an empty directory, a dasko
    // installed on the test computer is not picked up through them. The block restores the
    // environment before the next check.
    ScopedEnv no_daemon{{"DASKO_BIN", std::nullopt},
                        {"PATH", empty.path().string()},
                        {"HOME", empty.path().string()}};
    EXPECT_EQ(run_machine_action(empty.path(), std::nullopt, {Action::Enable{"m1"}}),
              (Result{Result::Failed{"dasko binary not found on PATH"}}));
  }
  // A binary that cannot be started fails with the system's reason, marked as not started.
  korvo_testing::write_file(empty.path() / "not-a-program", "");
  // Calls run_daemon_command directly because a MachineActionResult has no place for the started
  // flag, which run_machine_action uses to tell a daemon's answer from a failed launch.
  const auto done = run_daemon_command(empty.path() / "not-a-program", empty.path(), std::nullopt,
                                       {"machine", "list"});
  ASSERT_FALSE(done);
  EXPECT_FALSE(done.error().started);
  EXPECT_FALSE(done.error().text.empty());
}

TEST(CatalogCommands, AnAddRefusesProfileWordsThatReadAsOptionsOrSplit) {
  TempDir dir;
  const fs::path pwned = dir.path() / "pwned";
  // The words fail for different reasons: a leading dash, a space, a tab, a line feed, DEL, and
  // the two bytes C2 85. The refused word is quoted back unchanged in the message.
  const struct {
    std::string id, host, refused;
  } kCases[] = {
      {"m1", "-oProxyCommand=touch " + pwned.string(), "-oProxyCommand=touch " + pwned.string()},
      {"-x", "h", "-x"},
      {"m 1", "h", "m 1"},
      {"m1", "h\tx", "h\tx"},
      {"m1", "h\nx", "h\nx"},
      {"m1", "h\x7f", "h\x7f"},
      {"m1", "h\xc2\x85", "h\xc2\x85"},  // NEL, a C1 control
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refused);
    StubDasko dasko;
    EXPECT_EQ(
        run_machine_action(dasko.home(), std::nullopt, {Action::Add{c.id, c.host, "", ""}}),
        (Result{Result::Failed{"`" + c.refused + "` is not a valid profile id or SSH host"}}));
    // An empty log shows that the word was refused before the daemon was started, not by the
    // daemon.
    EXPECT_EQ(dasko.calls(), std::vector<korvo_testing::StubCall>{});
  }
  // The file would exist if ssh had read the host as a ProxyCommand option and run its touch.
  EXPECT_FALSE(fs::exists(pwned));

  // A dash counts only at the start, so box-2_b and x- pass. The ü in büro is C3 BC, outside the
  // C2 80 to C2 9F range.
  for (const char* fine : {"m1", "me@box.example.com", "box-2_b", "büro", "x-"}) {
    SCOPED_TRACE(fine);
    EXPECT_TRUE(is_valid_profile_word(fine));
  }
}

TEST(MachineByName, AMachineNotInTheCatalogStopsBeforeAnythingElse) {
  for (const Action& action :
       {Action{Action::Restart{"zz"}}, Action{Action::StopAndUpgrade{"zz"}}}) {
    StubDasko dasko;
    dasko.set_list(R"({"machines": [{"id": "m1", "destination": "box"}]})");
    EXPECT_EQ(run_machine_action(dasko.home(), "W", action),
              (Result{Result::Failed{"machine `zz` is not in the catalog"}}));
    // The list read is the only call: for StopAndUpgrade this means no profile was removed for a
    // name that was not found.
    EXPECT_EQ(dasko.words(), Words{"--session W machine list --json"});
  }
}

TEST(MachineByName, RestartRunsTheServerCommandOverSsh) {
  StubDasko remote(StubDasko::Placement::Remote);
  ScopedEnv ssh{{"DASKO_SSH", FAKE_SSH_PATH}};
  StubDasko dasko;
  // The raw string is split so that the remote stub's path can be put in as remote_binary, the
  // program the server command runs on the machine.
  dasko.set_list(R"({"machines": [{"id": "m1", "destination": "box", "preferred_session": "work",
                                   "remote_binary": ")" +
                 remote.path().string() + R"("}]})");
  EXPECT_EQ(run_machine_action(dasko.home(), std::nullopt, {Action::Restart{"m1"}}),
            (Result{Result::Done{"Restarted `m1` on the new Dasko."}}));
  // The session is the profile's preferred_session, work, and not the window's, which is nullopt
  // here.
  EXPECT_EQ(remote.words(), Words{"--session work server restart"});

  // The same stub now fails the command, and its standard error, without the line feed, becomes
  // the text of the Failed result.
  remote.answer("server restart", {.exit = 1, .err = "disk full\n"});
  EXPECT_EQ(run_machine_action(dasko.home(), std::nullopt, {Action::Restart{"m1"}}),
            (Result{Result::Failed{"disk full"}}));
}

}  // namespace
}  // namespace korvo::gui::machines
