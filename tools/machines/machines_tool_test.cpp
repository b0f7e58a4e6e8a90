// tools/machines/machines_tool_test.cpp — korvo-machines against the stub daemon: the words that
// name each action, the printed result, and usage errors.
#include "tools/machines/machines_tool.h"

#include <gtest/gtest.h>

#include "testing/stub_dasko.h"

namespace korvo::tools::machines {
namespace {

using Words = std::vector<std::string>;

TEST(MachinesTool, RunsTheNamedActionAndPrintsItsResult) {
  const struct {
    Words args;
    int code;
    std::string out;
    std::string call;  // the stub's one call; empty: none
  } kCases[] = {
      {{"enable", "m1"}, 0, "Done: Enabled `m1`.\n", "machine enable m1"},
      {{"disable", "m1", "--session", "work"},
       0,
       "Done: Disabled `m1`.\n",
       "--session work machine disable m1"},
      {{"add", "m1", "--host", "box", "--label", "Box", "--remote-session", "dev", "--install"},
       0,
       "Done: Added `m1`.\n",
       "machine add m1 --host box --label Box --session dev --install"},
      {{"remove", "m1"}, 1, "Failed: locked\n", "machine remove m1"},
      {{"restart", "zz"}, 1, "Failed: machine `zz` is not in the catalog\n", "machine list --json"},
      {{"add", "-x", "--host", "box"},
       1,
       "Failed: `-x` is not a valid profile id or SSH host\n",
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.out);
    korvo_testing::StubDasko dasko;
    dasko.answer("machine remove m1", {.exit = 1, .err = "locked"});
    Words args = c.args;
    args.insert(args.end(), {"--home", dasko.home().string()});
    const ToolResult result = run(args);
    EXPECT_EQ(result.exit_code, c.code);
    EXPECT_EQ(result.out, c.out);
    const auto calls = dasko.calls();
    EXPECT_EQ(calls.size(), c.call.empty() ? 0u : 1u);
    if (!calls.empty()) {
      EXPECT_EQ(calls[0].words, c.call);
      EXPECT_EQ(calls[0].home, dasko.home().string());
    }
  }
}

TEST(MachinesTool, RefusesWordsThatNameNoAction) {
  const struct {
    Words args;
    std::string starts;
  } kCases[] = {
      {{}, "usage: korvo-machines"},
      {{"enable"}, "usage: korvo-machines"},
      {{"fly", "m1"}, "korvo-machines: unknown action \"fly\""},
      {{"add", "m1"}, "korvo-machines: add needs --host"},
      {{"enable", "m1", "--install"}, "korvo-machines: only add takes"},
      {{"enable", "m1", "--home"}, "korvo-machines: --home needs a value"},
      {{"enable", "m1", "--colour", "red"}, "korvo-machines: unknown option --colour"},
  };
  korvo_testing::StubDasko dasko;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.starts);
    const ToolResult result = run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.out.starts_with(c.starts)) << result.out;
  }
  EXPECT_EQ(dasko.calls(), std::vector<korvo_testing::StubCall>{});
}

}  // namespace
}  // namespace korvo::tools::machines
