// testing/fake_dasko/live/git_head.h — the branch a checkout's HEAD names, read from the file so
// that the daemon's thread never waits for a git process.
//   auto branch = head_branch("/home/me/app");  // "main", or nullopt outside a checkout
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvo_testing::fake_dasko::live {

// The branch of `folder`'s checkout (its own .git folder only); none on a detached HEAD or
// outside a checkout.
std::optional<std::string> head_branch(const std::filesystem::path& folder);

}  // namespace korvo_testing::fake_dasko::live
