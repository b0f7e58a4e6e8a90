// korvo/gui/files/apply_refresh.h — applying one refresh's answer to the Files tab: older answers
// are dropped, a new root brings back its own folded set (and closes the document), folded
// folders the daemon no longer lists as open leave the set, and an expansion ends once its
// children arrive, its row is gone or closed, or its time is up.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "korvo/gui/files/files_tab.h"

namespace korvo::gui::files {

// What a refresh worker fetched.
struct TreeWithChanges {
  FilesTree tree;
  FileChanges changes;
};
using RefreshOutcome = std::expected<TreeWithChanges, std::string>;

// True when the tab must be redrawn.
bool apply_refresh(FilesTab& tab, std::uint32_t generation, RefreshOutcome result,
                   Clock::time_point now);

}  // namespace korvo::gui::files
