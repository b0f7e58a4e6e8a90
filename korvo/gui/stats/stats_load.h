// korvo/gui/stats/stats_load.h — reading the statistics page's figures, and the page's choices
// that read them again: a window of days, a machine, the header's Refresh and Close. A read is a
// few grouped queries of index.db that take up to most of a second on a long history, so it runs
// on the background executor with the page's kept index handle lent to it; only the newest
// read's result is taken.
//   stats::reload_stats(view);  // after an index update changed transcripts
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "korvo/gui/stats/usage_stats.h"
#include "korvo_index/store.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::stats {

struct StatsPage;

// What one read gave back: its figures or the failure's display text, and the index handle it
// read through, to keep for the next read.
struct StatsLoadResult {
  std::uint64_t generation = 0;
  std::expected<UsageStats, std::string> stats = std::unexpected(std::string());
  std::optional<korvo_index::Index> index;
  std::uint64_t index_generation = 0;
};

// The reads of one load, moved out of the page so that they can run on any thread.
struct StatsLoad {
  std::filesystem::path index_path;
  std::optional<korvo_index::Index> index;  // the page's handle; none: open the file
  std::uint64_t index_generation = 0;
  UsageRange window = UsageRange::Week;
  std::optional<std::string> machine;
  std::int64_t now = 0;  // Unix seconds
  std::int64_t utc_offset_seconds = 0;
  std::uint64_t generation = 0;

  // Opens the file unless the handle is of the file as it is now, then reads. Blocks on
  // index.db: call it off the UI thread.
  StatsLoadResult run() &&;
};

// The next read of the page's window and machine at `now`: counts it as the newest and lends it
// the page's index handle.
StatsLoad begin_load(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now);
// Takes the newest read's figures, or its failure, which keeps the figures held; a read that
// works clears the failure. An older read's result is dropped; its handle is kept while the page
// has none.
void finish_load(StatsPage& page, StatsLoadResult result);
// Both steps on the calling thread.
void load_stats(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now);

// A read of the window's index.db at the wall clock on the background executor, while the page
// is open and indexing is allowed (otherwise nothing); its result redraws the window.
void reload_stats(KorvoView& view);

// A button or key of the window selector: the window, then a read.
void select_window(KorvoView& view, UsageRange range);

// The page's Close: the page, its menus, and the session search's flags with it.
void close_stats_page(KorvoView& view);

}  // namespace korvo::gui::stats
