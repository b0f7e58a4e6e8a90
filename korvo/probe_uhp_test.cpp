// Tests of the request API's probe against the fake daemon: the inventory, the chosen pane's
// frame, and what it says when there is nothing to observe.
#include "korvo/probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "korvo/probe_test_support.h"
#include "testing/fake_daemon_fixture.h"
#include "testing/temp_dir.h"

namespace korvo::probe {
namespace {

namespace fs = std::filesystem;
using korvo_testing::FakeDaemonFixture;
using probe_testing::capture;
using probe_testing::Captured;
using probe_testing::kWork;
using probe_testing::log_lines_with;
using probe_testing::session_target;
using probe_testing::socket_target;
using probe_testing::uhp_script;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The script lists two terminals, and the test picks the second by its pane, so a probe that
// simply took the first would fail.
TEST(UhpProbe, PrintsTheInventoryAndTheChosenPanesFrame) {
  FakeDaemonFixture fake;
  fake.script(uhp_script(true));
  const Captured run =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::string("7"), out); });
  ASSERT_TRUE(run.result) << run.error();
  const fs::path api = fake.home() / "sessions" / "work" / "dasko.sock";
  // The first terminal id is cut to its first eight characters, "abcdef01", and "t2" is padded to
  // the same width. The path printed is that of the API socket, not of the client socket.
  const std::string inventory = "uhp: 2 live terminal(s) at " + api.string() +
                                "\n"
                                "  pane 3    abcdef01 zsh                          /src\n"
                                "  pane 7    t2       vim notes.md                 /notes\n";
  // The byte count includes the styling, 4 + 2 + 4 + 1 + 5 = 16, while the rows are printed
  // without it. The text has two rows, but the frame gives 3 lines, so a numbered empty row closes
  // the output.
  EXPECT_EQ(run.out, inventory +
                         "frame rev 4 lines 3 bytes 16 truncated false\n"
                         "  1|hi\n"
                         "  2|there\n"
                         "  3|\n");
  // ElementsAre with one matcher also requires that there was exactly one observe request. It
  // names terminal t2, which shows that pane 7 was looked up in the inventory. The log has to be
  // read before the second probe below adds to it.
  EXPECT_THAT(log_lines_with(fake, "terminal.backend.observe"),
              ::testing::ElementsAre(HasSubstr("\"terminal_id\":\"t2\"")));

  // Given the client socket itself, the probe asks the API socket beside it.
  const Captured by_socket = capture([&](std::FILE* out) {
    return run_probe_uhp(socket_target(fake.home() / "sessions" / "work" / "dasko-client.sock"),
                         std::nullopt, out);
  });
  ASSERT_TRUE(by_socket.result) << by_socket.error();
  // `inventory` contains the API socket's path, so this match is what shows that the client socket
  // was swapped for its neighbour. What follows the inventory is left open, since no pane was
  // chosen.
  EXPECT_THAT(by_socket.out, StartsWith(inventory));
}

TEST(UhpProbe, FailsAfterTheInventoryWhenThereIsNothingToObserve) {
  FakeDaemonFixture fake;
  fake.script(uhp_script(false));
  // The inventory has panes 3 and 7, so 99 cannot be found. The listing is still expected in the
  // output, because it is printed before the pane is looked up.
  const Captured missing =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::string("99"), out); });
  EXPECT_EQ(missing.error(), "no live terminal in pane 99");
  EXPECT_THAT(missing.out, StartsWith("uhp: 2 live terminal(s) at "));
  // Without a pane the probe picks a terminal itself and gets as far as observing. The script made
  // with `false` then closes the stream with no line sent, which must be an error, not an empty
  // success.
  const Captured ended =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::nullopt, out); });
  EXPECT_EQ(ended.error(), "the observe stream ended before a frame");

  FakeDaemonFixture empty("idle");
  // The result is an empty object without a "terminals" key, which the probe has to take as an
  // inventory of zero terminals and not as a malformed reply.
  empty.script(R"({"api": {"replies": {"terminal.backend.inventory": {"result": {}}}}})");
  const Captured none = capture(
      [](std::FILE* out) { return run_probe_uhp(session_target("idle"), std::nullopt, out); });
  EXPECT_EQ(none.error(), "no live terminals to observe");
  EXPECT_THAT(none.out, StartsWith("uhp: 0 live terminal(s) at "));
}

}  // namespace
}  // namespace korvo::probe
