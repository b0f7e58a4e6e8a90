/*
 * Builds the search page's strings from its arguments alone. error_lines takes its prefixes from
 * source_label; the other functions stand apart.
 */
#include "korvo/gui/search/search_texts.h"

#include <fmt/format.h>

namespace korvo::gui::search {

std::string detail_line(const DetailParts& parts) {
  std::string line;
  const auto add = [&line](std::string_view part) {
    if (part.empty()) return;
    // The separator depends on the text so far, not on the part's position, so an empty folder
    // before "main" gives "main" with no leading dot.
    if (!line.empty()) line += " · ";
    line += part;
  };
  add(parts.folder);
  add(parts.branch);
  if (parts.machine) add(*parts.machine);
  return line;
}

EmptyText empty_text(bool updating, std::uint64_t total, std::string_view query) {
  // While the index is empty the query is not looked at; with total 4 a running update changes
  // nothing and the query decides.
  if (updating && total == 0) {
    return {"Indexing your sessions…", "The first read of a large history can take a few seconds."};
  }
  if (query.empty()) {
    return {"No sessions yet", "Sessions from Claude and Pi show up here once they have a prompt."};
  }
  return {"No matching sessions", "Try fewer words, or clear the filters."};
}

std::string source_label(std::span<const session_view::ScopeEntry> sources, std::string_view name) {
  // Keys such as "index" or a removed machine have no entry and stand as they are.
  const session_view::ScopeEntry* entry = session_view::find_scope(sources, name);
  return entry ? entry->label : std::string(name);
}

std::vector<std::string> error_lines(const std::map<std::string, std::string>& errors,
                                     std::span<const session_view::ScopeEntry> sources) {
  std::vector<std::string> lines;
  lines.reserve(errors.size());
  for (const auto& [key, text] : errors) {
    lines.push_back(fmt::format("{}: {}", source_label(sources, key), text));
  }
  return lines;
}

}  // namespace korvo::gui::search
