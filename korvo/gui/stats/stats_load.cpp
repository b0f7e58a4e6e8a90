#include "korvo/gui/stats/stats_load.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::stats {

void load_stats(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now) {
  const std::uint64_t generation = korvo_index::store::wipe_generation();
  if (page.index && page.index_generation != generation) page.index.reset();
  if (!page.index) {
    auto opened = korvo_index::Index::open(index_path);
    if (!opened) {
      page.error = opened.error().message();
      return;
    }
    page.index = std::move(*opened);
    page.index_generation = generation;
  }
  auto read = usage_stats(*page.index, page.window, page.machine, std::max<std::int64_t>(now, 0),
                          page.utc_offset_seconds);
  if (!read) {
    page.error = read.error().message();
    return;
  }
  page.stats = std::move(*read);
  page.error.reset();
}

void reload_stats(KorvoView& v) {
  if (!v.settings.index_agents || !v.pages.get<StatsWindow>().open) return;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  load_stats(v.pages.get<StatsPage>(), v.config_dir / "index.db", now);
}

void select_window(KorvoView& v, UsageRange range) {
  v.pages.get<StatsPage>().window = range;
  reload_stats(v);
}

void close_stats_page(KorvoView& v) {
  v.pages.get<StatsWindow>().open = false;
  StatsPage& page = v.pages.get<StatsPage>();
  page.machine_menu_open = false;
  page.menu_open = false;
  v.pages.get<search::SearchWindow>().open = false;
  search::SearchPage& search = v.pages.get<search::SearchPage>();
  search.sources_open = false;
  search.delete_armed = false;
  search.menu_open = false;
}

}  // namespace korvo::gui::stats
