// Tests of serving the window's control socket when another process already holds it.
#include "korvo/ctl/handoff.h"

#include <gtest/gtest.h>

#include "korvo/ctl/test_host.h"
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

TEST(CtlHandoff, ServeGivesNoneWhenTheSocketIsTaken) {
  korvo_testing::TempDir dir;
  TestHost host(dir.path() / "korvo.sock");
  ASSERT_EQ(host.error(), "");
  EXPECT_FALSE(serve(dir.path(), ServerTimes{}).has_value());
}

}  // namespace
}  // namespace korvo::ctl
