// korvo/gui/search/search_index.h — the search page's own handle of index.db: opened by its first
// search, kept for the window's life and used on the UI thread only, dropped when the index is
// deleted, and opened again when any window of the process has deleted the file since.
#pragma once

#include <cstdint>
#include <optional>

#include "korvo_index/store.h"

namespace korvo::gui::search {

struct SearchIndex {
  std::optional<korvo_index::Index> handle;
  std::uint64_t generation = 0;  // korvo_index::store::wipe_generation() when it was opened
};

}  // namespace korvo::gui::search
