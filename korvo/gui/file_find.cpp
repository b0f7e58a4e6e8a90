/*
 * Keeps a find bar's matches in step with its query and document. refresh does the searching and
 * the other operations call it first, so they work on offsets that fit the present text; a cache
 * key of query and document revision makes repeated calls cheap. The current match is an index
 * into the matches and is dropped at each new search, after which the caret decides where to go
 * on.
 */
#include "korvo/gui/file_find.h"

#include <algorithm>

#include <fmt/format.h>

namespace korvo::gui::file_find {
namespace {

// The offsets are clamped to the text, so a match reaching past its end gives a shorter selection.
void select_match(text_input::SharedText& doc, const Match& m) {
  const std::size_t size = doc.text().size();
  doc.set_selection(std::min(m.start, size), std::min(m.end, size));
}

// The first match starting at or after `caret`, else the first.
std::size_t first_from(const std::vector<Match>& matches, std::size_t caret) {
  // With matches starting at 2 and 8, a caret at 5 gives index 1 and one at 9 wraps to 0. An empty
  // list gives 0 as well, so callers check for that first.
  auto it = std::find_if(matches.begin(), matches.end(),
                         [&](const Match& m) { return m.start >= caret; });
  return it == matches.end() ? 0 : static_cast<std::size_t>(it - matches.begin());
}

}  // namespace

// Takes a selection as the query when it lies on one line and is within the size limit, which
// counts bytes.
std::optional<std::string> selection_query(std::optional<std::string> selected) {
  if (!selected || selected->size() > kSelectionQueryLimit) return std::nullopt;
  if (selected->find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return selected;
}

void open(FindState& state, std::string_view query, text_input::SharedText& doc) {
  state.open = true;
  // Makes the search select a match even when the query is the same as last time.
  state.query_changed = true;
  refresh(state, query, doc);
}

bool refresh(FindState& state, std::string_view query, text_input::SharedText& doc) {
  if (!state.open) return false;
  const std::uint64_t revision = doc.revision();
  if (state.cache_key && state.cache_key->first == query && state.cache_key->second == revision) {
    return false;
  }
  // An edit of the document alone searches again but leaves the selection where the person is
  // typing.
  if (query != state.last_query) state.query_changed = true;
  text_input::FindResult found = text_input::find_matches(doc.text(), query);
  state.cache_key.emplace(std::string(query), revision);
  state.last_query = std::string(query);
  state.matches = std::move(found.matches);
  state.more = found.truncated;
  state.current.reset();
  // The flag is taken even when nothing matches, so a match that appears through a later edit does
  // not pull the selection to it.
  if (std::exchange(state.query_changed, false) && !state.matches.empty()) {
    const std::size_t i = first_from(state.matches, doc.head());
    state.current = i;
    select_match(doc, state.matches[i]);
  }
  return true;
}

bool step(FindState& state, std::string_view query, text_input::SharedText& doc, bool forward) {
  refresh(state, query, doc);
  const std::size_t n = state.matches.size();
  if (n == 0) return false;
  std::size_t next = 0;
  if (state.current && *state.current < n) {
    // Adding n - 1 steps back without going below zero: from 0 of 3 it gives 2.
    next = forward ? (*state.current + 1) % n : (*state.current + n - 1) % n;
  } else if (forward) {
    next = first_from(state.matches, doc.head());
  } else {
    const std::size_t caret = doc.head();
    // Going back without a current match takes the last one starting before the caret: with starts
    // 2 and 8, a caret at 9 gives index 1, and one at 1 wraps to the last match.
    auto it = std::find_if(state.matches.rbegin(), state.matches.rend(),
                           [&](const Match& m) { return m.start < caret; });
    next = it == state.matches.rend() ? n - 1
                                      : static_cast<std::size_t>(state.matches.rend() - it - 1);
  }
  state.current = next;
  select_match(doc, state.matches[next]);
  return true;
}

// Without a current match nothing is replaced and the call just moves to the next one.
void replace_current(FindState& state, std::string_view query, text_input::SharedText& doc,
                     std::string_view replacement, text_input::Instant now) {
  refresh(state, query, doc);
  if (state.current && *state.current < state.matches.size()) {
    const Match m = state.matches[*state.current];
    doc.replace_range(m.start, m.end, replacement, true, now);
    // The index belonged to the matches before the edit; step now goes on from the caret.
    state.current.reset();
  }
  step(state, query, doc, true);
}

std::optional<ReplacedAll> replace_all(FindState& state, std::string_view query,
                                       text_input::SharedText& doc, std::string_view replacement,
                                       text_input::Instant now) {
  refresh(state, query, doc);
  auto span = replace_all_text(doc.text(), state.matches, replacement);
  if (!span) return std::nullopt;
  // Counted before the second refresh replaces the matches with those of the new text.
  const ReplacedAll done{state.matches.size(), state.more};
  // One edit covers the whole span from first to last match, instead of one per match.
  doc.apply_edit(text_input::TextEdit{std::move(span->text), span->start, span->end, span->caret,
                                      span->caret},
                 now);
  refresh(state, query, doc);
  return done;
}

std::string replaced_message(const ReplacedAll& done) {
  return fmt::format("Replaced {}{}", done.count, done.more ? ", and more remain" : "");
}

void close(FindState& state) {
  state.open = false;
  state.replace_open = false;
  state.matches.clear();
  state.more = false;
  state.current.reset();
  // Without this, reopening with the same query and text would hit the cache and show no matches.
  state.cache_key.reset();
}

// Gives "3 of 10" with a current match and "10 results" without one; a plus after the total says
// the search was cut short.
std::string match_count_label(const FindState& state, std::string_view query) {
  if (query.empty()) return "";
  if (state.matches.empty()) return "No results";
  const char* more = state.more ? "+" : "";
  if (state.current) {
    return fmt::format("{} of {}{}", *state.current + 1, state.matches.size(), more);
  }
  return fmt::format("{}{} results", state.matches.size(), more);
}

// The matches must be in order and must not overlap, or m.start - at would wrap. For "a-b-c" with
// "-" replaced by "+", the span is 1 to 4, its text "+b+" and the caret 4, just after the last
// replacement.
std::optional<ReplaceSpan> replace_all_text(std::string_view text,
                                            const std::vector<Match>& matches,
                                            std::string_view replacement) {
  if (matches.empty()) return std::nullopt;
  ReplaceSpan span;
  span.start = matches.front().start;
  span.end = matches.back().end;
  std::size_t at = span.start;
  for (const Match& m : matches) {
    span.text.append(text.substr(at, m.start - at));
    span.text.append(replacement);
    at = m.end;
  }
  span.caret = span.start + span.text.size();
  return span;
}

}  // namespace korvo::gui::file_find
