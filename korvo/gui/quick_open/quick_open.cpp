// korvo/gui/quick_open/quick_open.cpp — the quick-open score and the recent list.
#include "korvo/gui/quick_open/quick_open.h"

#include <algorithm>
#include <string>

#include "korvo/gui/text_input/picker_query.h"

namespace korvo::gui::quick_open {
namespace {

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_lower_ascii(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }
bool is_word_separator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/' || c == '_'; }

}  // namespace

// Takes the earliest match for each query byte and never goes back, so a better later run can be
// missed: "ab" in "axab" matches at 0 and 3 for 4 + 1 = 5, although the run at 2 would give 1 + 5
// = 6.
Score score(std::string_view query, std::string_view candidate) {
  if (query.empty()) return {true, 0};
  std::uint32_t total = 0;
  std::size_t from = 0;
  std::size_t previous = 0;
  for (std::size_t qi = 0; qi < query.size(); ++qi) {
    std::size_t p = from;
    while (p < candidate.size() && fold_ascii(candidate[p]) != query[qi]) ++p;
    if (p == candidate.size()) return {false, total};
    // `previous` starts at 0, so without the `qi > 0` test a first match at index 1 would pass for
    // a run.
    const bool consecutive = qi > 0 && p == previous + 1;
    const bool boundary = p == 0 || is_word_separator(candidate[p - 1]) ||
                          (is_upper_ascii(candidate[p]) && is_lower_ascii(candidate[p - 1]));
    std::uint32_t points = 1;
    if (p == 0) {
      points = 4;
    } else if (boundary && consecutive) {
      points = 8;
    } else if (boundary) {
      points = 4;
    } else if (consecutive) {
      points = 5;
    }
    total += points;
    previous = p;
    from = p + 1;
  }
  return {true, total};
}

void remember_recent(text_input::QuickOpenList& list, std::string_view path) {
  // `path` must not view a string inside `list.recent`, because this erase can destroy or move
  // that string before the copy below is made.
  std::erase_if(list.recent, [&](const std::string& entry) { return entry == path; });
  list.recent.insert(list.recent.begin(), std::string(path));
  // Cuts from the back, where the oldest entries are.
  if (list.recent.size() > kRecentLimit) list.recent.resize(kRecentLimit);
  ++list.recent_changes;
}

}  // namespace korvo::gui::quick_open
