// korvo/gui/search/search_run.h — the session search itself: the field's text, the filter's machine
// and agent, at most 200 titled sessions newest first from the page's own index handle, the number
// of titled sessions in the whole index, and the "index" error line when the index cannot be opened
// or searched (the rows of the last search that worked then stay). UI thread: each search is one
// statement on a handle kept open, fast enough to run on every change of the query.
//   if (follow_query(view)) cx.notify();   // the page's render, before it draws the rows
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

struct SearchIndex;
struct SearchPage;

// The most rows a search shows.
inline constexpr std::uint64_t kSearchLimit = 200;
// The key of the index's own failures among the machines' error lines.
inline constexpr std::string_view kIndexErrorKey = "index";

// Searches the page's query and filter in `index`, opening it at `path` first when it is not open
// or was opened before the process last deleted the index. On success the rows replace the page's,
// the total is the count of every machine (0 when the count fails), the selection is clamped to
// the rows and the "index" line goes; on failure the error's text is that line and the rest stays.
void search_in(SearchPage& page, SearchIndex& index, const std::filesystem::path& path);

// The window's search: nothing while indexing is not allowed.
void run_search(KorvoView& view);

// The search field's observer: when its text differs from the last search's, it becomes the
// query, the selection goes back to the first row and the search runs. True when it did.
bool follow_query(KorvoView& view);

}  // namespace korvo::gui::search
