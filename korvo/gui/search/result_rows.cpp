/*
 * Turns the saved machines, the ticks and the last search's results into plain texts to draw,
 * without changing the view. index_scope sets the order of the sources, the ticks only filter it,
 * and labels and errors are found by machine name. result_rows makes one row for each result in
 * the same order, so a row's position is also its index in the page's results.
 */
#include "korvo/gui/search/result_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_texts.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::search {
namespace {

bool is_ticked(const KorvoView& v, const std::string& name) {
  const auto& ticked = v.settings.index_machines;
  return std::find(ticked.begin(), ticked.end(), name) != ticked.end();
}

}  // namespace

std::vector<session_view::ScopeEntry> ticked_scope(const KorvoView& v) {
  std::vector<session_view::ScopeEntry> ticked = session_view::index_scope(v.machines);
  std::erase_if(ticked, [&](const session_view::ScopeEntry& e) { return !is_ticked(v, e.name); });
  return ticked;
}

std::vector<ResultRow> result_rows(const KorvoView& v, std::int64_t now_seconds) {
  // Holds the unticked sources too, so a result from a machine that is no longer ticked can still
  // be labelled.
  const auto sources = session_view::index_scope(v.machines);
  // Counts ticks that still belong to a saved machine: with "local" and "m1" ticked but m1 no
  // longer saved, the count is 1 and the rows carry no machine label.
  const bool name_machines = ticked_scope(v).size() >= 2;
  const auto& results = v.pages.get<SearchPage>().results;
  std::vector<ResultRow> rows;
  rows.reserve(results.size());
  for (const auto& session : results) {
    DetailParts parts;
    if (!session.cwd.empty()) {
      // No endpoint stands for this computer; the other machines are passed by name.
      const std::optional<std::string> endpoint = session.machine == session_view::kLocalScope
                                                      ? std::nullopt
                                                      : std::optional(session.machine);
      parts.folder = session_display_name(v, endpoint, session.cwd);
    }
    parts.branch = session.branch;
    if (name_machines) parts.machine = source_label(sources, session.machine);
    rows.push_back({session.title, detail_line(parts),
                    text_input::relative_age(now_seconds, session.updated), session.agent});
  }
  return rows;
}

std::vector<SourceRow> source_rows(const KorvoView& v) {
  const auto& errors = v.pages.get<SearchPage>().index_errors;
  std::vector<SourceRow> rows;
  for (auto& source : session_view::index_scope(v.machines)) {
    SourceRow row{source.name, std::move(source.label), is_ticked(v, source.name), std::nullopt};
    // Looks the error up by row.name, so an error kept under a key that is no source's name, such
    // as "index", appears in none of these rows.
    if (auto it = errors.find(row.name); it != errors.end()) row.error = it->second;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace korvo::gui::search
