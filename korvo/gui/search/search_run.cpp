/*
 * Runs session searches against the index and writes the outcome into the page's state. A changed
 * query flows from the field through follow_query and run_search to search_in, which keeps one
 * index handle open between searches. Failures become an error line, and the earlier rows stay.
 */
#include "korvo/gui/search/search_run.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::search {
namespace {

void show_index_error(SearchPage& page, const korvo_index::Error& error) {
  page.index_errors[std::string(kIndexErrorKey)] = error.message();
}

}  // namespace

void search_in(SearchPage& page, SearchIndex& index, const std::filesystem::path& path) {
  // Counts attempts, including those that fail below.
  ++page.searches;
  // Read before opening: if the index is wiped during the open, the handle keeps the older number
  // and the next search reopens it.
  const std::uint64_t generation = korvo_index::store::wipe_generation();
  if (index.handle && index.generation != generation) index.handle.reset();
  if (!index.handle) {
    auto opened = korvo_index::Index::open(path);
    if (!opened) {
      show_index_error(page, opened.error());
      return;
    }
    index.handle = std::move(*opened);
    index.generation = generation;
  }
  const korvo_index::store::SearchFilter filter{page.machine, page.agent};
  auto found = index.handle->search(page.query, filter, kSearchLimit);
  if (!found) {
    show_index_error(page, found.error());
    return;
  }
  page.index_errors.erase(std::string(kIndexErrorKey));
  page.results = std::move(*found);
  page.total = index.handle->count(std::nullopt).value_or(0);
  // The empty case is split off because size() - 1 would wrap around at zero. With 3 rows, a
  // selection of 7 becomes 2.
  page.selected = page.results.empty() ? 0 : std::min(page.selected, page.results.size() - 1);
}

void run_search(KorvoView& v) {
  if (!v.settings.index_agents) return;
  search_in(v.pages.get<SearchPage>(), v.pages.get<SearchIndex>(), v.config_dir / "index.db");
}

bool follow_query(KorvoView& v) {
  const std::string& text = v.pages.get<SearchWindow>().search->shared_text->text();
  SearchPage& page = v.pages.get<SearchPage>();
  if (text == page.query) return false;
  // Stored before searching, so the same text is not searched again on the next draw, even after a
  // failure.
  page.query = text;
  page.selected = 0;
  run_search(v);
  return true;
}

}  // namespace korvo::gui::search
