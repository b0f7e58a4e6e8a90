// korvo/gui/file_find.h — the find bar's model over the open document's text: the matches of the
// query (smart case, non-overlapping, at most 5000, cached by query and text revision), the
// match that is selected, stepping, replacing one or all, closing, and the bar's count label.
// Pure: the caller passes the query, the replacement and the document's shared text, and draws
// the bar and its marks from the state. UI thread.
//   file_find::refresh(state, query, doc);           // before every draw of the document
//   auto done = file_find::replace_all(state, query, doc, "new", now);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/text_input/find.h"
#include "korvo/gui/text_input/shared_text.h"

namespace korvo::gui::file_find {

using text_input::Match;

// A longer selection, or one over several lines, is no query: the field keeps its text.
inline constexpr std::size_t kSelectionQueryLimit = 200;

struct FindState {
  bool open = false;
  bool replace_open = false;
  std::vector<Match> matches;  // ascending, non-overlapping, at most text_input::kMatchLimit
  bool more = false;           // the search stopped at the cap
  std::optional<std::size_t> current;
  bool query_changed = false;
  std::string last_query;  // of the last search; survives closing
  std::optional<std::pair<std::string, std::uint64_t>> cache_key;  // (query, revision)
};

// The selected text as the query the bar opens with: one line of at most 200 bytes.
std::optional<std::string> selection_query(std::optional<std::string> selected);

// Opens the bar (the caller has put `query` into the find field): the next refresh searches
// and selects the match nearest the caret.
void open(FindState& state, std::string_view query, text_input::SharedText& doc);

// Searches again unless the query and the text's revision are the ones of the last search.
// After a query change the first match at or after the caret (else the first) becomes current
// and selected; an edit of the text only renews the matches. True when it searched.
bool refresh(FindState& state, std::string_view query, text_input::SharedText& doc);

// The next (or previous) match, wrapping; without a current one, the first at or after the
// caret (or the last before it). False when there are no matches.
bool step(FindState& state, std::string_view query, text_input::SharedText& doc, bool forward);

// Replaces the current match by `replacement` (caret after it), then steps forward; without a
// current match only steps.
void replace_current(FindState& state, std::string_view query, text_input::SharedText& doc,
                     std::string_view replacement, text_input::Instant now);

struct ReplacedAll {
  std::size_t count = 0;
  bool more = false;  // matches past the cap remain
};
// Every listed match replaced in one edit, the caret after the rebuilt range; none when there
// were no matches (nothing changes).
std::optional<ReplacedAll> replace_all(FindState& state, std::string_view query,
                                       text_input::SharedText& doc, std::string_view replacement,
                                       text_input::Instant now);
// "Replaced 5000, and more remain".
std::string replaced_message(const ReplacedAll& done);

// Clears the bar: flags, matches, current match and cache key (the last query stays).
void close(FindState& state);

// "", "No results", "3 of 5000+" or "12 results" for `query`.
std::string match_count_label(const FindState& state, std::string_view query);

// The replacement of the span from the first match's start to the last match's end.
struct ReplaceSpan {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t caret = 0;
};
std::optional<ReplaceSpan> replace_all_text(std::string_view text,
                                            const std::vector<Match>& matches,
                                            std::string_view replacement);

}  // namespace korvo::gui::file_find
