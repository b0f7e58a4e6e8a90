/*
 * Keeps a picker's query and highlight in step and turns the query into short, ranked lists of row
 * indices. Palette and quick open share best_first, which drops the scores but keeps list order on
 * ties. refresh_quick_open works from the listing that apply_scan stores and skips its work while
 * query and listing version match `computed_for`; remember_recent clears that record to force a
 * new computation. Results are indices into `files`, so a refresh has to follow a replaced listing
 * before they are used.
 */
#include "korvo/gui/text_input/picker_query.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/log.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

void reset(PickerQuery& picker) {
  picker.query->reset_to("", false);
  picker.last_query.clear();
  picker.selected = 0;
}

// Orders (score, index) pairs best first; equal scores keep list order.
std::vector<std::size_t> best_first(std::vector<std::pair<std::int64_t, std::size_t>> scored,
                                    std::size_t limit) {
  // The limit applies after sorting; cutting earlier would lose a high score late in the list.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < scored.size() && i < limit; ++i) out.push_back(scored[i].second);
  return out;
}

// Appends the full lower-case mapping of each character of `text` to `out`.
void append_lowered(std::string_view text, std::u32string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = korvo_client::unicode::decode_at(text, i);
    if (d.code_point < 0x80) {
      const char32_t c = d.code_point;
      out.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    } else {
      // One character may lower to several, so the result is decoded again; "İ" gives "i" and a
      // combining dot.
      const std::string lower = korvo_client::unicode::to_lower(text.substr(i, d.length));
      for (std::size_t j = 0; j < lower.size();) {
        const auto l = korvo_client::unicode::decode_at(lower, j);
        out.push_back(l.code_point);
        j += l.length;
      }
    }
    i += d.length;
  }
}

bool is_word_separator(char32_t c) {
  return c == U' ' || c == U'-' || c == U'.' || c == U'/' || c == U'_';
}

}  // namespace

PaletteMatcher::PaletteMatcher(std::string_view query) { append_lowered(query, query_); }

Score PaletteMatcher::score(std::string_view label) const {
  if (query_.empty()) return 0;
  // The buffer is shared between calls, so although this method is const, one matcher must not
  // score on two threads at once.
  label_.clear();
  append_lowered(label, label_);
  std::int64_t total = 0;
  std::size_t from = 0;
  std::optional<std::size_t> previous;
  for (const char32_t q : query_) {
    // Takes the earliest place for each character and never goes back for a better one: "ab" in "a
    // ab" matches at 0 and 3 for 4 + 1 = 5, not at 2 and 3 for 4 + 5 = 9.
    const std::size_t at = label_.find(q, from);
    if (at == std::u32string::npos) return std::nullopt;
    const bool word_start = at == 0 || is_word_separator(label_[at - 1]);
    const bool follows = previous && at == *previous + 1;
    total += word_start ? (follows ? 8 : 4) : (follows ? 5 : 1);
    previous = at;
    from = at + 1;
  }
  return total;
}

void open_with_mode(PickerQuery& picker, std::uint8_t mode) {
  picker.open = true;
  picker.mode = std::min<std::uint8_t>(mode, 2);
  reset(picker);
}

void close(PickerQuery& picker) {
  picker.open = false;
  picker.mode = 0;
  reset(picker);
}

std::vector<std::size_t> palette_matches(const PickerQuery& picker, std::size_t count,
                                         const CandidateScorer& score) {
  const std::string query = picker.query->text();
  std::vector<std::pair<std::int64_t, std::size_t>> scored;
  for (std::size_t i = 0; i < count; ++i) {
    // Tests whether there is a score, not its value: 0 and negative scores still count as matches.
    if (const Score s = score(query, i)) scored.emplace_back(*s, i);
  }
  return best_first(std::move(scored), kPaletteRowLimit);
}

void sync_query(PickerQuery& picker) {
  const std::string& query = picker.query->text();
  if (query != picker.last_query) {
    picker.last_query = query;
    picker.selected = 0;
  }
}

void refresh_quick_open(QuickOpenList& list, const std::optional<std::string>& root,
                        const FileScorer& score) {
  sync_query(list.picker);
  const std::string query = list.picker.query->text();
  if (list.computed_for && list.computed_for->query == query &&
      list.computed_for->listing_version == list.listing_version) {
    return;
  }
  static const std::vector<std::string> kNoFiles;
  const std::vector<std::string>& files = list.files ? *list.files : kNoFiles;

  std::vector<std::size_t> results;
  // A query of white space alone lists recent files too, but a query with other characters reaches
  // the scorer untrimmed.
  if (!korvo_client::unicode::trim_white_space(query).empty()) {
    std::vector<std::pair<std::int64_t, std::size_t>> scored;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (const Score s = score(query, files[i], i)) scored.emplace_back(*s, i);
    }
    results = best_first(std::move(scored), kQuickOpenRowLimit);
  } else {
    std::unordered_set<std::size_t> listed;
    const auto add = [&](std::size_t index) {
      if (results.size() < kQuickOpenRowLimit && listed.insert(index).second) {
        results.push_back(index);
      }
    };
    if (root) {
      // Exactly one slash ends the prefix, whether or not the root had one: "/ws" and "/ws/" both
      // give "/ws/", which "/ws2/a" does not start with.
      std::string prefix = *root;
      while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
      prefix += '/';
      for (const std::string& path : list.recent) {
        if (!path.starts_with(prefix)) continue;
        const std::string_view relative = std::string_view(path).substr(prefix.size());
        // Binary search needs `files` sorted in std::string order; a recent file that is not in
        // the listing is skipped.
        const auto found = std::lower_bound(files.begin(), files.end(), relative);
        if (found != files.end() && *found == relative) {
          add(static_cast<std::size_t>(found - files.begin()));
        }
      }
    }
    for (std::size_t i = 0; i < files.size() && results.size() < kQuickOpenRowLimit; ++i) add(i);
  }
  list.results = std::move(results);
  list.shown = std::min(list.results.size(), kQuickOpenRowLimit);
  list.computed_for = QuickOpenList::ComputedFor{query, list.listing_version};
}

void remember_recent(QuickOpenList& list, std::string path) {
  // `path` is taken by value, so it stays valid here even if the caller passed an element of
  // `recent`; erasing first keeps it from being listed twice.
  std::erase(list.recent, path);
  list.recent.insert(list.recent.begin(), std::move(path));
  if (list.recent.size() > kRecentFileLimit) list.recent.resize(kRecentFileLimit);
  list.computed_for.reset();
}

void apply_scan(QuickOpenList& list, QuickOpenScan answer) {
  list.scanning = false;
  ++list.generation;
  if (answer.result) {
    list.files = std::move(answer.result->paths);
    list.truncated = answer.result->truncated;
    // refresh_quick_open notices a new listing by this number alone; with an unchanged version and
    // query it keeps the old rows.
    list.listing_version = answer.result->version;
    list.failed.reset();
    list.scan_key = std::move(answer.key);
    return;
  }
  if (list.files) {
    // A list on screen is worth more than the news that a fresh one failed.
    korvo_client::log::warn("korvo::gui::quick_open",
                            fmt::format("quick open: {}", answer.result.error()));
    return;
  }
  list.failed = std::move(answer.result.error());
  list.scan_key = std::move(answer.key);
}

}  // namespace korvo::gui::text_input
