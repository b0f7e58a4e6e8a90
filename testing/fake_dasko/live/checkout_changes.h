// testing/fake_dasko/live/checkout_changes.h — what the diff view shows of a checkout, read with
// git: every changed path with its layer, line counts and a fingerprint that moves when the file
// does, and one path's hunks. No JSON: api_diff.cpp answers from these.
//   auto changes = checkout_changes(folder);        // none outside a checkout
//   auto diff = file_diff(*changes, changes->files[0]);
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_dasko/live/git_run.h"

namespace korvo_testing::fake_dasko::live {

struct FileChange {
  ChangedPath path;
  bool binary = false;  // an untracked file that is large or has a NUL byte, or git said so
  std::optional<std::uint64_t> additions;
  std::optional<std::uint64_t> deletions;
  std::string fingerprint;  // of the layer, path, counts and the file's time of change
};

struct CheckoutChanges {
  std::filesystem::path root;
  std::string branch;
  std::vector<FileChange> files;
};

// The changes of the checkout that holds `folder`; none when no checkout does.
std::optional<CheckoutChanges> checkout_changes(const std::filesystem::path& folder);

// The hunks of one changed path: `git diff` of its layer (the path taken literally, never as a
// pattern), or for an untracked file the file itself as one hunk of additions. The reason when
// git fails.
std::expected<UnifiedDiff, std::string> file_diff(const CheckoutChanges& changes,
                                                  const FileChange& change);

}  // namespace korvo_testing::fake_dasko::live
