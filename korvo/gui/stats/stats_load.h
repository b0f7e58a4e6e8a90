// korvo/gui/stats/stats_load.h — reading the statistics page's figures, on the UI thread through
// the page's own index handle (a read is a few grouped queries of index.db), and the page's
// choices that read them again: a window of days, the header's Refresh and Close.
//   stats::reload_stats(view);  // after an index update changed transcripts
#pragma once

#include <cstdint>
#include <filesystem>

#include "korvo/gui/stats/usage_stats.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::stats {

struct StatsPage;

// Opens `index_path` unless the page holds a handle of the file as it is now, then reads the
// page's window and machine at `now` (Unix seconds). A failure keeps the figures held and sets
// `error` to the failure's display text; a read that works clears it.
void load_stats(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now);

// load_stats of the window's index.db at the wall clock, while the page is open and indexing is
// allowed; otherwise nothing.
void reload_stats(KorvoView& view);

// A button or key of the window selector: the window, then a read.
void select_window(KorvoView& view, UsageRange range);

// The page's Close: the page, its menus, and the session search's flags with it.
void close_stats_page(KorvoView& view);

}  // namespace korvo::gui::stats
