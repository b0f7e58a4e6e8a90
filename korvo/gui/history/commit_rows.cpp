/*
 * Flattens a commit record into the rows the view lists, and separately collects the colours for
 * its lines. commit_colours() makes one entry per file in the record's order, and commit_rows()
 * finds a line's spans by the same file, hunk and line positions, so both calls need the same
 * record. An empty or missing entry leaves the lines plain. Nothing is kept between calls: after a
 * fold, commit_rows() can run again with the colours already at hand.
 */
#include "korvo/gui/history/commit_rows.h"

#include <utility>

namespace korvo::gui::history {
namespace {

using korvo_client::commit::CommitFile;
using korvo_client::commit::CommitView;
using korvo_client::commit::LineKind;

// Counts context lines as well as changed ones, since the highlighter is given them all.
std::size_t line_count(const CommitFile& file) {
  std::size_t total = 0;
  for (const auto& hunk : file.hunks) total += hunk.lines.size();
  return total;
}

// The highlighter reads the Changes view's records: the same lines, their kinds renamed.
std::vector<korvo_client::diff::DiffHunk> as_diff_hunks(const CommitFile& file) {
  std::vector<korvo_client::diff::DiffHunk> hunks;
  hunks.reserve(file.hunks.size());
  for (const auto& hunk : file.hunks) {
    auto& out = hunks.emplace_back();
    out.header = hunk.header;
    out.lines.reserve(hunk.lines.size());
    for (const auto& line : hunk.lines) {
      using Kind = korvo_client::diff::LineKind;
      const Kind kind = line.kind == LineKind::Added     ? Kind::Addition
                        : line.kind == LineKind::Removed ? Kind::Deletion
                                                         : Kind::Context;
      // Each line is carried over in place, because the colours that come back are matched to the
      // record by position alone.
      out.lines.push_back({kind, line.old_line, line.new_line, line.text});
    }
  }
  return hunks;
}

diff_model::RowKind row_kind(LineKind kind) {
  switch (kind) {
    case LineKind::Added:
      return diff_model::RowKind::Addition;
    case LineKind::Removed:
      return diff_model::RowKind::Deletion;
    case LineKind::Context:
      break;
  }
  return diff_model::RowKind::Context;
}

std::vector<diff_model::HighlightSpan> row_spans(const text_input::LineSpans& spans) {
  std::vector<diff_model::HighlightSpan> out;
  out.reserve(spans.size());
  for (const auto& span : spans) {
    out.push_back({span.start, span.end, static_cast<std::uint8_t>(span.style)});
  }
  return out;
}

void append_file(std::vector<CommitRow>& rows, const CommitFile& file, const FileColours* colours) {
  if (file.binary) rows.emplace_back(commit_row::Notice{std::string(kBinaryNotice)});
  // The two notices exclude each other: without the test on `binary`, a binary file with no hunks
  // would get both.
  if (!file.binary && file.hunks.empty()) {
    rows.emplace_back(commit_row::Notice{std::string(kNoTextNotice)});
  }
  for (std::size_t h = 0; h < file.hunks.size(); ++h) {
    const auto& hunk = file.hunks[h];
    rows.emplace_back(commit_row::HunkHeader{hunk.header});
    // Colours may cover fewer hunks than the record, and fewer lines within a hunk; whatever lies
    // past their end is shown plain instead of being read out of range.
    const auto* hunk_colours = colours != nullptr && h < colours->size() ? &(*colours)[h] : nullptr;
    for (std::size_t i = 0; i < hunk.lines.size(); ++i) {
      const auto& line = hunk.lines[i];
      commit_row::Line row{text_input::expand_tabs(line.text), {}, line.old_line, line.new_line,
                           row_kind(line.kind)};
      if (hunk_colours != nullptr && i < hunk_colours->size()) {
        row.spans = row_spans((*hunk_colours)[i]);
      }
      rows.emplace_back(std::move(row));
    }
  }
}

}  // namespace

CommitColours commit_colours(const CommitView& view,
                             const text_input::LineHighlighter& highlighter) {
  // Sized up front so that a skipped file keeps its empty entry and the later files keep their
  // index.
  CommitColours colours(view.files.size());
  for (std::size_t i = 0; i < view.files.size(); ++i) {
    const CommitFile& file = view.files[i];
    if (file.hunks.empty() || line_count(file) > kMaxColouredLines) continue;
    if (!highlighter.knows(file.path)) continue;
    colours[i] = highlighter.highlight(file.path, as_diff_hunks(file));
  }
  return colours;
}

std::vector<CommitRow> commit_rows(const CommitView& view, const std::set<std::size_t>& folded,
                                   const CommitColours& colours) {
  std::size_t lines = 0;
  // The 2 is the file's header and its one possible notice. A file with two hunks of 3 and 4 lines
  // counts 7 + 2 + 2 = 11.
  for (const auto& file : view.files) lines += line_count(file) + file.hunks.size() + 2;
  std::vector<CommitRow> rows;
  // Two more for the commit's header and the truncation notice.
  rows.reserve(lines + 2);
  rows.emplace_back(commit_row::Header{});
  for (std::size_t i = 0; i < view.files.size(); ++i) {
    rows.emplace_back(commit_row::FileHeader{i});
    // The file's header is already in place, so a folded file can still be clicked open.
    if (folded.contains(i)) continue;
    append_file(rows, view.files[i], i < colours.size() ? &colours[i] : nullptr);
  }
  // Outside the loop, so the notice shows even when every file is folded.
  if (view.truncated) rows.emplace_back(commit_row::Notice{std::string(kTruncatedNotice)});
  return rows;
}

}  // namespace korvo::gui::history
