// korvo/gui/search/search_texts.h — the texts of the search page that follow from its state: a
// result's detail line, which empty state the list shows, and the error lines. Pure.
//   detail_line({"app", "main", std::nullopt})  // "app · main"
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"

namespace korvo::gui::search {

// The parts of a row's detail line; an empty folder or branch, and no machine, are left out.
struct DetailParts {
  std::string folder;  // the folder's display name ("" without a working directory)
  std::string branch;
  std::optional<std::string> machine;  // the machine's label, only with two machines ticked
};
// The present parts joined with " · ".
std::string detail_line(const DetailParts& parts);

struct EmptyText {
  std::string_view title;
  std::string_view text;
  friend bool operator==(const EmptyText&, const EmptyText&) = default;
};
// What the list says without rows: the first update of an empty index, no sessions at all for an
// empty query (whatever the chips), or nothing matching the words.
EmptyText empty_text(bool updating, std::uint64_t total, std::string_view query);

// The label of the source named `name`, else the name itself.
std::string source_label(std::span<const session_view::ScopeEntry> sources, std::string_view name);
// One "{label}: {error}" line per entry, in the map's order ("index: …" for the index's own).
std::vector<std::string> error_lines(const std::map<std::string, std::string>& errors,
                                     std::span<const session_view::ScopeEntry> sources);

}  // namespace korvo::gui::search
