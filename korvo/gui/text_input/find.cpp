/*
 * Finds search hits in a text, and turns diff hunks into line marks and display rows, keeping no
 * state between calls. A search folds case when the query has no capitals, then scans forward from
 * each hit's end. The marks come from a walk over each hunk that tracks the position on the new
 * side. The rows flatten the same hunks and take over spans the highlighter made for tab-expanded
 * text.
 */
#include "korvo/gui/text_input/find.h"

#include <algorithm>
#include <optional>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

namespace unicode = korvo_client::unicode;
using korvo_client::diff::DiffHunk;
using korvo_client::diff::LineKind;

// Decodes whole code points, so a capital such as Ä also makes a search exact, although
// ascii_lower would not fold it.
bool has_uppercase(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = unicode::decode_at(text, i);
    if (unicode::is_uppercase(d.code_point)) return true;
    i += d.length;
  }
  return false;
}

// Lowers ASCII letters only, so that every byte offset stays where it was.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string expand_tabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '\t') {
      out += "    ";
    } else {
      out += c;
    }
  }
  return out;
}

FindResult find_matches(std::string_view text, std::string_view query) {
  FindResult result;
  if (query.empty()) return result;
  // Declared outside the block below because text and query become views into these strings and
  // the search loop still reads them.
  std::string lowered_text, lowered_query;
  if (!has_uppercase(query)) {
    lowered_text = ascii_lower(text);
    lowered_query = ascii_lower(query);
    text = lowered_text;
    query = lowered_query;
  }
  for (std::size_t at = text.find(query); at != std::string_view::npos;
       at = text.find(query, at + query.size())) {
    // Tested before the push, so the flag needs a match beyond the limit: 5000 hits leave it
    // false, the 5001st sets it and is not stored.
    if (result.matches.size() == kMatchLimit) {
      result.truncated = true;
      break;
    }
    result.matches.push_back({at, at + query.size()});
  }
  return result;
}

ChangeMarks change_marks(std::span<const DiffHunk> hunks) {
  ChangeMarks marks;
  for (const DiffHunk& hunk : hunks) {
    std::uint32_t first_new = 0;
    for (const auto& line : hunk.lines) {
      if (line.new_line) {
        first_new = *line.new_line;
        break;
      }
    }
    // d counts the new-side lines passed so far, which is also the 0-based index of the next one.
    // A hunk whose first new line is 5 starts with d = 4.
    std::uint32_t d = first_new > 0 ? first_new - 1 : 0;
    bool run_open = false;
    std::uint32_t run_start = 0;
    std::uint64_t removed = 0, added = 0;
    const auto end_run = [&] {
      if (run_open && added > 0) marks.changed.push_back({run_start, d});
      if (added < removed) marks.removed_at.push_back(d);
      marks.removed_total += removed;
      marks.added_total += added;
      removed = added = 0;
      run_open = false;
    };
    for (const auto& line : hunk.lines) {
      switch (line.kind) {
        case LineKind::Addition:
          d = line.new_line ? *line.new_line : d + 1;
          if (!run_open) {
            run_open = true;
            run_start = d > 0 ? d - 1 : 0;
          }
          ++added;
          break;
        case LineKind::Deletion:
          // d stays put, since a deleted line takes no place on the new side.
          ++removed;
          break;
        case LineKind::Context:
          end_run();
          if (line.new_line) d = *line.new_line;
          break;
      }
    }
    // A hunk may end in changes with no context line after them to close the run.
    end_run();
  }
  return marks;
}

DiffRows diff_rows(std::string_view path, std::span<const DiffHunk> hunks,
                   const LineHighlighter& highlighter) {
  std::size_t total = 0;
  for (const DiffHunk& hunk : hunks) total += hunk.lines.size();
  std::vector<std::vector<LineSpans>> spans;
  if (total <= kHighlightLineLimit && highlighter.knows(path)) {
    spans = highlighter.highlight(path, hunks);
  }
  DiffRows out;
  out.rows.reserve(total + hunks.size());
  for (std::size_t h = 0; h < hunks.size(); ++h) {
    out.header_rows.push_back(out.rows.size());
    out.rows.push_back(DiffRow{hunks[h].header, {}, DiffRowKind::Header});
    const auto& lines = hunks[h].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const DiffRowKind kind = lines[i].kind == LineKind::Addition   ? DiffRowKind::Added
                               : lines[i].kind == LineKind::Deletion ? DiffRowKind::Removed
                                                                     : DiffRowKind::Context;
      LineSpans line_spans;
      // spans is empty when highlighting was skipped, and these bounds then leave the row plain.
      if (h < spans.size() && i < spans[h].size()) line_spans = std::move(spans[h][i]);
      out.rows.push_back(DiffRow{expand_tabs(lines[i].text), std::move(line_spans), kind});
    }
  }
  return out;
}

}  // namespace korvo::gui::text_input
