// korvo/gui/machines/stop_and_upgrade_test.cpp — Stop and upgrade through the stand-in ssh: what
// the stop said, the reinstall, the fallback to the machine's installed binary of this computer's
// daemon version, and the old profile restored disabled, read from both stubs' logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/machines/machine_actions.h"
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
using Result = MachineActionResult;
using Lines = std::vector<std::string>;

constexpr std::string_view kProfile = "machine add m1 --host box --label Box --session work";

// Builds the expected add line from the shared words, which must match the list entry set in the
// loop: id m1, destination box, label Box and session work. For example, "--install" gives the
// whole line that ends in "--session work --install".
std::string profile(std::string_view more) {
  std::string line(kProfile);
  line += " ";
  line += more;
  return line;
}

TEST(StopAndUpgrade, ReinstallsOrFallsBackWithoutLosingTheProfile) {
  // The defaults describe a run in which each command succeeds without output and the machine
  // holds no installed binary, so a row names only what differs.
  struct Case {
    const char* label;
    StubReply stop = {};
    StubReply install = {};         // "machine add ... --install"
    // Decides whether the fallback has anything to find once the install has failed; it has no
    // effect on rows whose install works.
    bool installed_binary = false;  // the machine holds v0.14.3 under ~/.local/share/dasko/remote
    // The fallback searches for the binary of this version. Text without a readable version skips
    // the search, even when the file is there.
    std::string version = "dasko 0.14.3\n";  // this computer's `dasko --version`
    StubReply disabled_add = {};             // "machine add ... --disabled ..."
    StubReply enable = {};
    StubReply remove = {};
    StubReply restore = {};  // "machine add ... --disabled --remote-binary <the old binary>"
    Result result = {};
    Lines local = {};  // the local daemon's calls after the two list reads
  };
  TempDir remote_home;
  // The v0.14.3 directory has to agree with the default version text above, or the search would
  // look elsewhere and the fallback rows would end in a restore.
  const std::string installed =
      (remote_home.path() / ".local/share/dasko/remote/v0.14.3/x86_64/dasko").string();
  // The profile's own remote binary, which a restore puts back: the case's machine stub.
  const std::string old_binary = "OLD";
  // The line feed is trimmed on the way, so the expected texts hold "no route to box" alone.
  const StubReply no_route{.exit = 1, .err = "no route to box\n"};

  // Rows follow the fallbacks in order. When the install fails, the version is read and an
  // installed binary is added disabled and then enabled. If there is none, or that add is refused,
  // the old profile is added disabled with its old binary. A failed enable does not lead to a
  // restore, since the profile is already saved. A failed removal ends the run at once, with the
  // old profile still in the catalog.
  const Case kCases[] = {
      {.label = "a quiet stop and a working reinstall",
       .result = {Result::Done{"Stopped the old daemon. Reinstalled `m1` on the new Dasko."}},
       .local = {"machine remove m1", profile("--install")}},
      {.label = "a stop that says something",
       .stop = {.out = "bye\n"},
       .result = {Result::Done{"Stop said: bye. Reinstalled `m1` on the new Dasko."}},
       .local = {"machine remove m1", profile("--install")}},
      {.label = "a stop that fails",
       .stop = {.exit = 1, .err = "no server"},
       .result = {Result::Done{
           "Could not stop the old daemon (no server). Reinstalled `m1` on the new Dasko."}},
       .local = {"machine remove m1", profile("--install")}},
      {.label = "the installed binary takes over",
       .install = no_route,
       .installed_binary = true,
       .result = {Result::Done{"Stopped the old daemon. Reinstalled `m1` on the new Dasko "
                               "(install reported: no route to box)."}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + installed), "machine enable m1"}},
      {.label = "the installed binary is saved but not enabled",
       .install = no_route,
       .installed_binary = true,
       .enable = {.exit = 1, .err = "denied"},
       .result = {Result::Failed{"Stopped the old daemon. Installed " + installed +
                                 " but enabling `m1` failed: denied. The profile is saved "
                                 "disabled."}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + installed), "machine enable m1"}},
      {.label = "no installed binary",
       .install = no_route,
       .result = {Result::Failed{
           "Stopped the old daemon. no route to box\nThe old profile was restored, disabled."}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + old_binary)}},
      {.label = "the installed binary is refused too",
       .install = no_route,
       .installed_binary = true,
       .disabled_add = {.exit = 1, .err = "refused"},
       .result = {Result::Failed{
           "Stopped the old daemon. no route to box\nThe old profile was restored, disabled."}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + installed),
                 profile("--disabled --remote-binary " + old_binary)}},
      {.label = "the restore fails",
       .install = no_route,
       .restore = {.exit = 1, .err = "catalog locked"},
       .result = {Result::Failed{"Stopped the old daemon. no route to box\nRestoring the old "
                                 "profile also failed: catalog locked"}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + old_binary)}},
      {.label = "this computer's version unreadable: no search",
       .install = no_route,
       .installed_binary = true,
       .version = "dasko (development build)\n",
       .result = {Result::Failed{
           "Stopped the old daemon. no route to box\nThe old profile was restored, disabled."}},
       .local = {"machine remove m1", profile("--install"), "--version",
                 profile("--disabled --remote-binary " + old_binary)}},
      {.label = "the removal fails",
       .remove = {.exit = 1, .err = "locked"},
       .result = {Result::Failed{"Stopped the old daemon. could not remove `m1`: locked"}},
       .local = {"machine remove m1"}},
  };

  // The stand-in ssh runs remote commands here, with HOME the machine's home.
  ScopedEnv env{{"DASKO_SSH", FAKE_SSH_PATH}, {"HOME", remote_home.path().string()}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    // Clears the binary written by an earlier row, which would otherwise be found by rows that
    // expect none. A directory that does not exist is not an error here.
    fs::remove_all(remote_home.path() / ".local", ec);
    // An empty file is enough, because the row only needs the search to find it; the local stub
    // answers the commands that name its path.
    if (c.installed_binary) korvo_testing::write_file(installed, "");
    StubDasko machine(StubDasko::Placement::Remote);
    machine.answer("server stop", c.stop);
    // The reply that lets a stop count as done: the quiet rows then read "Stopped the old daemon."
    machine.answer("server status", {.out = "not running.\n"});
    StubDasko dasko;
    dasko.set_list(R"({"machines": [{"id": "m1", "label": "Box", "destination": "box",
        "preferred_session": "work", "enabled": true, "remote_binary": ")" +
                   machine.path().string() + R"("}]})");
    dasko.answer("machine remove m1", c.remove);
    dasko.answer("machine add * --install", c.install);
    // This pattern and the next differ only in the path at the end, which lets a row refuse the
    // installed binary and still accept the restore, or the other way round.
    dasko.answer("machine add * --disabled --remote-binary " + installed, c.disabled_add);
    dasko.answer("machine add * --disabled --remote-binary " + machine.path().string(), c.restore);
    dasko.answer("machine enable m1", c.enable);
    dasko.answer("--version", {.out = c.version});

    // A copy, because the table is const and the remote stub's path is known only now that the
    // stub exists.
    Case expected = c;
    for (std::string& line : expected.local) {
      // Puts the real path in place of the OLD marker. Lines without the marker, such as "machine
      // remove m1", stay as they are.
      if (const auto at = line.find(old_binary); at != std::string::npos) {
        line.replace(at, old_binary.size(), machine.path().string());
      }
    }
    EXPECT_EQ(run_machine_action(dasko.home(), std::nullopt, {MachineAction::StopAndUpgrade{"m1"}}),
              expected.result);
    Lines local = dasko.words();
    // Has to be an ASSERT: with fewer than two calls, begin() + 2 below would lie past the end.
    ASSERT_GE(local.size(), 2u);
    EXPECT_EQ(local[0], "machine list --json");
    // The list is read once to find the machine to stop and again by the reinstall after the stop,
    // so the profile that is added back comes from the second read.
    EXPECT_EQ(local[1], "machine list --json");
    EXPECT_EQ(Lines(local.begin() + 2, local.end()), expected.local);
    // The status is read only after a stop that worked.
    Lines remote_calls{"--session work server stop"};
    // A row whose stop exits with 1 therefore expects a single remote call, and the reinstall goes
    // ahead all the same.
    if (c.stop.exit == 0) remote_calls.emplace_back("--session work server status");
    EXPECT_EQ(machine.words(), remote_calls);
  }
}

}  // namespace
}  // namespace korvo::gui::machines
