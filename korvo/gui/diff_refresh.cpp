/*
 * Carries worker answers into DiffState through functions that do no fetching of their own.
 * apply_change_list stores the list and notes first, then settles the selection against them, and
 * its result tells the caller whether a diff is wanted. That diff comes back through
 * apply_file_diff, which checks it against the selection of the moment, so an answer overtaken by
 * another choice of file is dropped.
 */
#include "korvo/gui/diff_refresh.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace korvo::gui::diff_model {
namespace {

// Layer and path together name a file, since the same path can be listed in several layers. The
// pointer goes into state.changes and dies when the list is replaced.
const ChangedFile* diff_listed_file(const DiffState& state, Layer layer, std::string_view path) {
  if (!state.changes) return nullptr;
  for (const ChangedFile& file : state.changes->files) {
    if (file.layer == layer && file.path == path) return &file;
  }
  return nullptr;
}

// The pending selection's file: a staged one, or (unstaged) a working-tree one before an
// untracked one.
std::optional<LayerPath> diff_pending_match(const DiffState& state,
                                            const PendingSelection& pending) {
  const auto layers = pending.unstaged ? std::vector<Layer>{Layer::Worktree, Layer::Untracked}
                                       : std::vector<Layer>{Layer::Staged};
  for (Layer layer : layers) {
    if (diff_listed_file(state, layer, pending.path) != nullptr)
      return LayerPath{layer, pending.path};
  }
  return std::nullopt;
}

// Order counts: the same notes in another order are taken as changed.
bool diff_same_notes(const std::vector<LineNote>& a, const std::vector<LineNote>& b) {
  return a.size() == b.size() && std::ranges::equal(a, b);
}

}  // namespace

void clear_rows(DiffState& state) { refresh_file_notes(state); }

void reset_for_endpoint(DiffState& state) {
  DiffState fresh;
  fresh.filter = state.filter;
  fresh.search = std::move(state.search);
  fresh.display = state.display;
  fresh.layout = state.layout;
  fresh.markdown_preview = state.markdown_preview;
  fresh.full_file = state.full_file;
  fresh.viewed = std::move(state.viewed);
  // The count goes on from the old state instead of starting over, so the reset itself shows as a
  // change of notes.
  fresh.notes_revision = state.notes_revision + 1;
  state = std::move(fresh);
}

ListApplied apply_change_list(DiffState& state, ChangeList list, std::vector<LineNote> notes) {
  state.list_error.reset();
  // Compared before the move below overwrites the old notes.
  const bool notes_changed = !diff_same_notes(state.notes, notes);
  state.notes = std::move(notes);
  state.changes = std::move(list);
  if (notes_changed) clear_rows(state);

  // The early return keeps the loaded diff on view while its successor is fetched, and leaves a
  // pending selection untaken.
  if (state.selection && diff_listed_file(state, state.selection->first, state.selection->second)) {
    return {false, true};
  }
  std::optional<LayerPath> chosen;
  if (auto pending = std::exchange(state.pending_selection, std::nullopt)) {
    chosen = diff_pending_match(state, *pending);
  }
  if (!chosen) {
    const auto shown = visible_files(state);
    if (!shown.empty()) {
      // visible_files gives indices into changes->files in display order, so the first one shown
      // need not be index 0.
      const ChangedFile& first = state.changes->files[shown.front()];
      chosen = LayerPath{first.layer, first.path};
    }
  }
  state.selection = std::move(chosen);
  // What was loaded or under way belonged to the former selection.
  state.loaded.reset();
  state.fetching.reset();
  state.preview.reset();
  state.preview_fetching.reset();
  // Needed even if the notes were redone above, because that happened under the former selection.
  clear_rows(state);
  return {true, state.selection.has_value()};
}

void apply_list_error(DiffState& state, std::string error) { state.list_error = std::move(error); }

std::optional<FileKey> selected_key(const DiffState& state) {
  if (!state.selection) return std::nullopt;
  const auto& [layer, path] = *state.selection;
  const ChangedFile* file = diff_listed_file(state, layer, path);
  return FileKey{layer, path, file != nullptr ? file->fingerprint : std::string()};
}

std::optional<std::string> apply_file_diff(DiffState& state, Layer layer, const std::string& path,
                                           std::expected<FileDiff, std::string> diff) {
  // Done before the selection check, so an answer for a file no longer selected still ends its
  // request.
  if (state.fetching && state.fetching->layer == layer && state.fetching->path == path) {
    state.fetching.reset();
  }
  if (!state.selection || state.selection->first != layer || state.selection->second != path) {
    return std::nullopt;
  }
  if (!diff) {
    state.loaded.reset();
    return fmt::format("Could not load {}: {}", path, diff.error());
  }
  FlatDiff flat = flatten_diff(*diff, {});
  const std::size_t rows = flat.rows.size();
  // Must be worked out before state.loaded is replaced below.
  const bool same_file =
      state.loaded && state.loaded->key.layer == layer && state.loaded->key.path == path;
  if (same_file) {
    // With 3 rows a cursor at 7 becomes 2; with no rows the inner max keeps the subtraction from
    // wrapping and gives 0.
    state.cursor = std::min(state.cursor, std::max<std::size_t>(rows, 1) - 1);
  } else {
    state.cursor = rows >= 2 ? 1 : 0;
    state.scroll_to_cursor = true;
    state.scroll_offset = 0;
    state.pending_delete.reset();
  }
  FileKey key = selected_key(state).value_or(FileKey{layer, path, {}});
  state.loaded = LoadedFile{std::move(key), *std::move(diff), std::move(flat)};
  state.display_key.state = DisplayCache::Stale;
  state.reset_list_scroll = true;
  if (!same_file) {
    state.active_side = NoteSide::New;
    state.range_active = false;
    state.composer = {};
  }
  return std::nullopt;
}

}  // namespace korvo::gui::diff_model
