/*
 * Runs one read of the figures in three steps: begin_load moves the page's index handle and copies
 * its choices into a load, run() queries without touching the page, and finish_load brings the
 * figures and the handle back. reload_stats does the middle step on a worker and the last in a
 * callback to the view; load_stats does all three in place. The read number, raised by each
 * begin_load, decides whose figures count when reads overlap.
 */
#include "korvo/gui/stats/stats_load.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/app.h"

namespace korvo::gui::stats {

StatsLoadResult StatsLoad::run() && {
  StatsLoadResult out;
  out.generation = generation;
  // Read before the file is opened: should the file be deleted in between, the handle carries the
  // older number and the next read opens it again.
  const std::uint64_t wiped = korvo_index::store::wipe_generation();
  if (index && index_generation != wiped) index.reset();
  if (!index) {
    auto opened = korvo_index::Index::open(index_path);
    if (!opened) {
      out.stats = std::unexpected(opened.error().message());
      return out;
    }
    index = std::move(*opened);
    index_generation = wiped;
  }
  auto read =
      usage_stats(*index, window, machine, std::max<std::int64_t>(now, 0), utc_offset_seconds);
  if (read) {
    out.stats = std::move(*read);
  } else {
    out.stats = std::unexpected(read.error().message());
  }
  // The handle goes back even when the queries failed; only a failed open returns without one.
  out.index = std::move(index);
  out.index_generation = index_generation;
  return out;
}

StatsLoad begin_load(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now) {
  StatsLoad load{.index_path = index_path,
                 .index = std::move(page.index),
                 .index_generation = page.index_generation,
                 .window = page.window,
                 .machine = page.machine,
                 .now = now,
                 .utc_offset_seconds = page.utc_offset_seconds,
                 .generation = ++page.load_generation};
  // A moved-from optional still holds a value, so without the reset finish_load would take the
  // page to have a handle and drop the one given back.
  page.index.reset();
  return load;
}

void finish_load(StatsPage& page, StatsLoadResult result) {
  // Comes ahead of the number check, so that an overtaken read can still return its handle to a
  // page without one.
  if (!page.index && result.index) {
    page.index = std::move(result.index);
    page.index_generation = result.index_generation;
  }
  if (result.generation != page.load_generation) return;
  if (result.stats) {
    page.stats = std::move(*result.stats);
    page.error.reset();
  } else {
    page.error = std::move(result.stats.error());
  }
}

void load_stats(StatsPage& page, const std::filesystem::path& index_path, std::int64_t now) {
  finish_load(page, begin_load(page, index_path, now).run());
}

void reload_stats(KorvoView& v) {
  if (!v.settings.index_agents || !v.pages.get<StatsWindow>().open) return;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The executor's tasks are copied: the load, which owns an index handle, goes in a shared box.
  auto load = std::make_shared<StatsLoad>(
      begin_load(v.pages.get<StatsPage>(), v.config_dir / "index.db", now));
  v.shell.ui().spawn([load] { return std::move(*load).run(); },
                     [weak = v.self](StatsLoadResult result) {
                       weak.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
                         finish_load(view.pages.get<StatsPage>(), std::move(result));
                         cx.notify();
                       });
                     });
}

void select_window(KorvoView& v, UsageRange range) {
  // Set before the read starts, since begin_load copies it; with the page closed the choice stays
  // for a later read.
  v.pages.get<StatsPage>().window = range;
  reload_stats(v);
}

void close_stats_page(KorvoView& v) {
  // A read under way is not stopped: its number is still the newest, so its figures are taken into
  // the page after the close.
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
