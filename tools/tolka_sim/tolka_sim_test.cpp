/*
 * Runs one scenario with repeated, silent and unreadable lines and checks which of them produce
 * output.
 */
#include "tools/tolka_sim/tolka_sim.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tolka_sim {
namespace {

TEST(TolkaSim, WritesEachPublishedSnapshotOnceAndStopsAtABadLine) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_scenario(
      "# a send that is refused\n"
      "begin_send\n"
      "begin_send\n"
      "finish_send refused unauthorized no\n"
      "add_agent a1 a1\n"
      "step 30\n"
      "touch a1\n"
      "fly away\n"
      "begin_send\n",
      out, err);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err.str(), "line 8: cannot read \"fly away\"\n");
  std::istringstream lines(out.str());
  std::vector<std::string> written;
  for (std::string line; std::getline(lines, line);) written.push_back(line);
  // The three are the first begin_send, the refusal and add_agent. The repeated begin_send, the
  // step and the touch publish nothing, and the last begin_send is never reached.
  ASSERT_EQ(written.size(), 3u) << out.str();
  EXPECT_NE(written[0].find(R"("generation":1)"), std::string::npos);
  EXPECT_NE(written[0].find(R"("sending":true)"), std::string::npos);
  EXPECT_NE(written[1].find("They have not added this device"), std::string::npos);
  EXPECT_NE(written[2].find(R"("agents":[{"id":"a1")"), std::string::npos);
}

}  // namespace
}  // namespace tolka_sim
