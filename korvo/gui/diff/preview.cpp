/*
 * Carries a Markdown preview from the text that was read to the rows in the list, keeping its
 * results in the state's preview. apply_preview parses the text into blocks, ensure_changed_lines
 * adds the line changes of the matching diff, shown_blocks compares the two, and sync_preview_rows
 * passes the outcome to the caller's builder. Text and diff may arrive in either order, so the
 * changes are a separate step that does nothing until both are there. Rows already built learn of
 * new data through the key or force_rebuild.
 */
#include "korvo/gui/diff/preview.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/line_marks.h"
#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::diff {
namespace {

using diff_model::ChangedFile;
using diff_model::FileKey;
using diff_model::PreviewRow;
using diff_model::PreviewText;

// Layer and path must both match, so a path listed under two layers gives the right entry. The
// pointer leads into state.changes and must not outlive that list.
const ChangedFile* preview_listed(const DiffState& state, diff_model::Layer layer,
                                  std::string_view path) {
  if (!state.changes) return nullptr;
  for (const ChangedFile& file : state.changes->files) {
    if (file.layer == layer && file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace

bool previewable(const ChangedFile& file) {
  return highlight::is_markdown_path(file.path) && !file.binary && file.status != "D";
}

// Compares whole components, so "docs/a..b.md" passes while "a/../../x.md" stops at its second
// component. Any ".." is refused, even one that would stay inside, as in "a/..".
bool inside_repository(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (std::size_t start = 0; start <= path.size();) {
    // With no slash left, find gives npos and min turns it into the path's size. The last
    // component is still compared, then start passes the size and the loop ends.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

const ChangedFile* preview_file(const DiffState& state) {
  if (!state.markdown_preview || !state.selection) return nullptr;
  const ChangedFile* file = preview_listed(state, state.selection->first, state.selection->second);
  return file != nullptr && previewable(*file) ? file : nullptr;
}

bool apply_preview(DiffState& state, const FileKey& key,
                   std::expected<std::string, std::string> text, bool truncated) {
  // Only this read's own mark is cleared, before the checks below: a dropped answer does not block
  // the next read, and a late one leaves a newer read's mark alone.
  if (state.preview_fetching == key) state.preview_fetching.reset();
  const ChangedFile* file = preview_file(state);
  if (file == nullptr || file->layer != key.layer || file->path != key.path ||
      file->fingerprint != key.fingerprint) {
    return false;
  }
  if (!text) {
    // A failed read is stored as the preview of this key and counts as kept, so the error can be
    // shown.
    state.preview = diff_model::Preview{key, std::unexpected(std::move(text.error()))};
    return true;
  }
  PreviewText loaded;
  auto parsed = std::make_shared<const std::vector<markdown::MdBlock>>(
      markdown::parse_markdown(*text, highlight::is_mdx_path(key.path)));
  loaded.blocks.reserve(parsed->size());
  loaded.block_spans.reserve(parsed->size());
  // Both lists are filled in step with the parsed blocks, so one index names the same block in all
  // three.
  for (const auto& block : *parsed) {
    loaded.blocks.push_back({block.first_line, block.last_line});
    loaded.block_spans.push_back({block.first_line, block.last_line});
  }
  loaded.parsed = std::move(parsed);
  loaded.text = *std::move(text);
  loaded.truncated = truncated;
  loaded.marks = !state.full_file;
  state.preview = diff_model::Preview{key, std::move(loaded)};
  return true;
}

bool ensure_changed_lines(DiffState& state) {
  if (!state.loaded || !state.preview || !state.preview->content) return false;
  PreviewText& text = *state.preview->content;
  // Line numbers of text and diff agree only for the same version, so the whole key is compared,
  // fingerprint included.
  if (text.changes || state.preview->key != state.loaded->key) return false;
  text.changes = line_diff::changes_from_hunks(state.loaded->diff.hunks);
  text.changed_spans.clear();
  for (const line_diff::LineRange& range : text.changes->changed) {
    text.changed_spans.push_back({range.start, range.end});
  }
  text.deletions.assign(text.changes->deleted_at.begin(), text.changes->deleted_at.end());
  // Rows built while the changes were missing had no block shown, so they have to be built again.
  text.force_rebuild = true;
  return true;
}

std::vector<bool> shown_blocks(const PreviewText& text) {
  std::vector<bool> shown(text.block_spans.size(), false);
  if (!text.changes) return shown;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const RowMarks marks =
        line_range_has_mark(text.block_spans, i, text.changed_spans, text.deletions);
    shown[i] = marks.changed || marks.mark_before || marks.mark_inside || marks.mark_after;
  }
  return shown;
}

bool sync_preview_rows(DiffState& state, std::uint64_t key,
                       std::span<const diff_model::LineNote> notes,
                       const diff_model::NoteComposer& composer, const PreviewRowBuilder& build) {
  if (!state.preview || !state.preview->content) return false;
  PreviewText& text = *state.preview->content;
  if (!text.built || text.rows_key != key || text.force_rebuild) {
    std::optional<std::vector<bool>> shown;
    // An unset value means no filter, while a vector of false hides every block, so the two cannot
    // stand in for each other.
    if (text.marks) shown = shown_blocks(text);
    text.rows = build(text.blocks, notes, composer, shown);
    // built is false only before the first build of a text, because apply_preview stores a fresh
    // PreviewText. The test must therefore come before built is set below.
    if (!text.built) text.scroll.scroll_to = 0;
    text.rows_key = key;
    text.built = true;
    text.force_rebuild = false;
    text.scroll.items = text.rows.size();
  }
  if (text.reveal <= 0) return false;
  const bool again = text.reveal >= 2;
  // From 2, this call scrolls and returns true, the next scrolls and returns false, and the third
  // leaves early. The count drops even when there is no editor row.
  --text.reveal;
  // Searched after any rebuild above, so the index belongs to the current rows.
  const auto editor = std::ranges::find(text.rows, PreviewRow::Kind::Editor, &PreviewRow::kind);
  if (editor != text.rows.end()) {
    text.scroll.scroll_to = static_cast<std::size_t>(editor - text.rows.begin());
  }
  return again;
}

}  // namespace korvo::gui::diff
