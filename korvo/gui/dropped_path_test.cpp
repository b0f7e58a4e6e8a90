// korvo/gui/dropped_path_test.cpp — paths given to a pane, resolved against a workspace's
// worktrees.
#include "korvo/gui/dropped_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo::gui {
namespace {

using korvo_client::control::WorktreeInfo;

TEST(DroppedPath, ResolvesAgainstTheWorktrees) {
  const std::vector<WorktreeInfo> trees = {{"/home/ann/src/app", true},
                                           {"/home/ann/wt/app-feat/", false}};
  struct Case {
    const char* text;
    const char* resolved;
  } cases[] = {
      {"~/src/app/lib.rs", "/home/ann/src/app/lib.rs"},  // another machine's home, same tail
      {"  ~/src/app/  ", "/home/ann/src/app"},
      {"~/wt/app-feat/a/b.txt", "/home/ann/wt/app-feat/a/b.txt"},
      {"~/elsewhere/x", "~/elsewhere/x"},  // no folder matches: unchanged
      {"/etc/hosts", "/etc/hosts"},
      {" src/main.rs\n", "src/main.rs"},
  };
  for (const auto& k : cases) EXPECT_EQ(resolve_dropped_path(trees, k.text), k.resolved) << k.text;
  EXPECT_EQ(resolve_dropped_path({}, "~/src/app"), "~/src/app");
}

}  // namespace
}  // namespace korvo::gui
