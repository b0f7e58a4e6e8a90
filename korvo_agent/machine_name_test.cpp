// Tests of the machine's name as the agent reports it, from stand-in tools on PATH.
#include "korvo_agent/machine_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "korvo_agent/p2p_serve_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

using korvo_testing::TempDir;
using testing_support::stand_in;

TEST(MachineName, PrettyNameThenHostNameThenThisMachine) {
  const struct {
    std::string hostnamectl;
    std::string hostname;
    std::string name;
  } kCases[] = {
      {"echo \"  Ada's laptop  \"", "echo ada", "Ada's laptop"},
      {"exit 1", "printf ' ada-box\\n'", "ada-box"},
      {"echo '   '", "echo ada", "ada"},
      {"exit 1", "printf '  \\n\\t'", "this machine"},
      {"printf '\\377\\n'", "exit 3", "this machine"},  // not UTF-8
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir bin;
    stand_in(bin.path(), "hostnamectl", c.hostnamectl);
    stand_in(bin.path(), "hostname", c.hostname);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(machine_name(), c.name);
    ::setenv("PATH", saved.c_str(), 1);
  }
  EXPECT_EQ(command_text("/nonexistent/tool", {}), std::nullopt);
}

}  // namespace
}  // namespace korvo_agent::p2p
