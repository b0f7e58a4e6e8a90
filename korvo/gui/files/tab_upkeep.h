// korvo/gui/files/tab_upkeep.h — the Files tab's bookkeeping around its workers, kept apart from
// the window so that it can be tested alone: when the tree is polled, a refresh's counters, the
// tab following the window's machine, when the folded sets must be saved, and what a created,
// renamed or deleted entry does to the tree and the open document.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/files/tree_texts.h"

namespace korvo::gui::files {

// 120 ms while a folder expands, else 2 s while the application is active and 10 s otherwise.
Clock::duration tree_poll_interval(bool expanding, bool app_active);
// No refresh is out and the interval has passed since the last one (or none ran yet).
bool tree_poll_due(const FilesTab& tab, Clock::time_point now, bool app_active);

// A refresh starts: its generation, which stamps its answer.
std::uint32_t begin_refresh(FilesTab& tab, Clock::time_point now);
// A refresh's answer arrived, or its worker never started; never below 0.
void end_refresh(FilesTab& tab);

// The tab follows the window's machine; a change resets it. True when it was reset.
bool sync_machine(FilesTab& tab, const Machine& window);

// The map to save when the folded sets changed and it differs from the stored one; clears the
// tab's dirty flag either way.
std::optional<FoldedSettings> folded_to_save(FilesTab& tab, const FoldedSettings& stored);

// What an entry change asks of the tab once its toast is shown.
struct EntryFollowUp {
  RefreshKind refresh = RefreshRescan{};
  std::optional<std::string> load;  // the open document's new path after a rename
};
// `path` is the new entry (created, renamed) or the deleted one; `old_path` a rename's old path.
// A deleted document, or one inside a deleted folder, closes at once.
EntryFollowUp entry_follow_up(FilesTab& tab, EntryChange change, const std::string& path,
                              const std::string& old_path);

}  // namespace korvo::gui::files
