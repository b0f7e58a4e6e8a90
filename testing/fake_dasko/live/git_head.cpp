// testing/fake_dasko/live/git_head.cpp — reading .git/HEAD.
#include "testing/fake_dasko/live/git_head.h"

#include <fstream>
#include <string_view>

namespace korvo_testing::fake_dasko::live {

// Takes the first line of .git/HEAD and keeps what follows refs/heads/, slashes included: "ref:
// refs/heads/feature/x" gives "feature/x", and an unreadable or empty file gives none.
std::optional<std::string> head_branch(const std::filesystem::path& folder) {
  std::ifstream head(folder / ".git" / "HEAD");
  std::string line;
  if (!std::getline(head, line)) return std::nullopt;
  constexpr std::string_view kRef = "ref: refs/heads/";
  if (!line.starts_with(kRef)) return std::nullopt;
  return line.substr(kRef.size());
}

}  // namespace korvo_testing::fake_dasko::live
