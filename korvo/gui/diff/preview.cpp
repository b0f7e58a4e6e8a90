#include "korvo/gui/diff/preview.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::diff {
namespace {

using diff_model::ChangedFile;
using diff_model::FileKey;
using diff_model::PreviewBlock;
using diff_model::PreviewRow;
using diff_model::PreviewText;

const ChangedFile* preview_listed(const DiffState& state, diff_model::Layer layer,
                                  std::string_view path) {
  if (!state.changes) return nullptr;
  for (const ChangedFile& file : state.changes->files) {
    if (file.layer == layer && file.path == path) return &file;
  }
  return nullptr;
}

// Whether a changed range (0-based, half-open) touches lines [first, last] (1-based). The ranges
// are ascending and apart, so only the first one that ends after the block's start can.
bool preview_block_changed(const line_diff::LineChanges& changes, const PreviewBlock& block) {
  const std::size_t start = block.first_line - 1;
  const std::size_t end = block.last_line;  // one past the block's last 0-based line
  const auto range = std::ranges::partition_point(
      changes.changed, [&](const line_diff::LineRange& r) { return r.end <= start; });
  return range != changes.changed.end() && range->start < end;
}

}  // namespace

bool previewable(const ChangedFile& file) {
  return highlight::is_markdown_path(file.path) && !file.binary && file.status != "D";
}

bool inside_repository(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (std::size_t start = 0; start <= path.size();) {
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
  if (state.preview_fetching == key) state.preview_fetching.reset();
  const ChangedFile* file = preview_file(state);
  if (file == nullptr || file->layer != key.layer || file->path != key.path ||
      file->fingerprint != key.fingerprint) {
    return false;
  }
  if (!text) {
    state.preview = diff_model::Preview{key, std::unexpected(std::move(text.error()))};
    return true;
  }
  PreviewText loaded;
  for (const auto& block : markdown::parse_markdown(*text, highlight::is_mdx_path(key.path))) {
    loaded.blocks.push_back({block.first_line, block.last_line});
  }
  loaded.text = *std::move(text);
  loaded.truncated = truncated;
  loaded.marks = !state.full_file;
  state.preview = diff_model::Preview{key, std::move(loaded)};
  return true;
}

bool ensure_changed_lines(DiffState& state) {
  if (!state.loaded || !state.preview || !state.preview->content) return false;
  PreviewText& text = *state.preview->content;
  if (text.changes || state.preview->key != state.loaded->key) return false;
  text.changes = line_diff::changes_from_hunks(state.loaded->diff.hunks);
  text.force_rebuild = true;
  return true;
}

std::vector<bool> block_marks(std::span<const PreviewBlock> blocks,
                              const line_diff::LineChanges& changes) {
  std::vector<bool> marks(blocks.size(), false);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A removal point p is drawn after the text's first p lines, so it compares with 1-based
    // line numbers as they stand. The first block has no previous one to come after.
    const bool first = i == 0;
    const bool last = i + 1 == blocks.size();
    // The removal points are ascending: the first one past the previous block decides.
    const auto point =
        first ? changes.deleted_at.begin()
              : std::ranges::upper_bound(changes.deleted_at, std::size_t{blocks[i - 1].last_line});
    const bool removal =
        point != changes.deleted_at.end() && (last || *point <= blocks[i].last_line);
    marks[i] = removal || preview_block_changed(changes, blocks[i]);
  }
  return marks;
}

bool sync_preview_rows(DiffState& state, std::uint64_t key,
                       std::span<const diff_model::LineNote> notes,
                       const diff_model::NoteComposer& composer, const PreviewRowBuilder& build) {
  if (!state.preview || !state.preview->content) return false;
  PreviewText& text = *state.preview->content;
  if (!text.built || text.rows_key != key || text.force_rebuild) {
    std::optional<std::vector<bool>> marks;
    if (text.marks) {
      marks = text.changes ? block_marks(text.blocks, *text.changes)
                           : std::vector<bool>(text.blocks.size(), false);
    }
    text.rows = build(text.blocks, notes, composer, marks);
    if (!text.built) text.scroll.scroll_to = 0;
    text.rows_key = key;
    text.built = true;
    text.force_rebuild = false;
    text.scroll.items = text.rows.size();
  }
  if (text.reveal <= 0) return false;
  const bool again = text.reveal >= 2;
  --text.reveal;
  const auto editor = std::ranges::find(text.rows, PreviewRow::Kind::Editor, &PreviewRow::kind);
  if (editor != text.rows.end()) {
    text.scroll.scroll_to = static_cast<std::size_t>(editor - text.rows.begin());
  }
  return again;
}

}  // namespace korvo::gui::diff
