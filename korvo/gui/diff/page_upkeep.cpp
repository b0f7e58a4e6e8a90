/*
 * Compares what was last built with what the state asks for now, and rebuilds only on a
 * difference. keep_display_list does this with a DisplayKey stored beside the list, then turns the
 * state's scroll flags into answers for the caller. keep_preview_rows first brings the marks in
 * line with the full-file switch, then passes a hash of notes and composer to sync_preview_rows,
 * which decides on the rebuild. Both use up flags and counters in DiffState, so calling them twice
 * in a frame loses a reveal frame.
 */
#include "korvo/gui/diff/page_upkeep.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/diff/row_clicks.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DisplayCache;
using diff_model::DisplayKey;

// The key a build now would carry.
DisplayKey wanted_display_key(const DiffState& state, bool split) {
  DisplayKey key;
  key.state = state.composer.open ? DisplayCache::BuiltWithEditor : DisplayCache::Built;
  // The anchor row counts only while the composer is open; 0 otherwise keeps a leftover row from
  // causing a rebuild.
  key.editor_row = state.composer.open ? state.composer.anchor_row : 0;
  key.notes_revision = state.notes_revision;
  key.split = split;
  return key;
}

// Folds one value into a running key. The seed is shifted into the sum, so the order of the calls
// matters.
std::uint64_t mix_into(std::uint64_t seed, std::uint64_t value) {
  // The 64-bit golden-ratio step of boost's hash_combine.
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4));
}

}  // namespace

DisplayUpkeep keep_display_list(DiffState& state, bool split) {
  DisplayUpkeep out;
  if (!state.loaded) {
    if (state.display_key.state != DisplayCache::None) {
      state.display_key = {};
      state.display_list = std::make_shared<const diff_model::DisplayList>();
    }
    // Pending scroll flags and the reveal counter stay as they are and wait for a loaded diff.
    return out;
  }
  const DisplayKey wanted = wanted_display_key(state, split);
  // A key of none beside a loaded diff was never told of it: as stale.
  const bool stale = state.display_key.state == DisplayCache::None ||
                     state.display_key.state == DisplayCache::Stale;
  if (stale || state.display_key != wanted) {
    // A new list replaces the old one instead of changing it, so a holder of the old pointer keeps
    // reading unchanged rows.
    state.display_list = std::make_shared<const diff_model::DisplayList>(shown_rows(state, split));
    state.display_key = wanted;
    ++state.display_generation;
    out.rebuilt = true;
    out.to_top = std::exchange(state.reset_list_scroll, false);
    state.scroll_to_cursor = true;
  }
  const diff_model::DisplayList& shown = *state.display_list;
  // The exchange stands first in the condition, so the flag is spent even when the cursor lies
  // past the rows.
  if (std::exchange(state.scroll_to_cursor, false) && state.cursor < shown.row_to_display.size()) {
    out.reveal = shown.row_to_display[state.cursor];
  }
  // Comes after the cursor step so that the editor's entry overwrites the cursor's. The counter
  // drops even when the list holds no editor entry.
  if (state.editor_reveal > 0) {
    out.again = state.editor_reveal == 2;
    --state.editor_reveal;
    const auto editor = std::ranges::find_if(shown.rows, [](const diff_model::DisplayRow& row) {
      return std::holds_alternative<diff_model::EditorEntry>(row);
    });
    if (editor != shown.rows.end()) {
      out.reveal = static_cast<std::size_t>(editor - shown.rows.begin());
    }
  }
  return out;
}

std::uint64_t preview_rows_key(const DiffState& state) {
  std::uint64_t key = mix_into(0, state.notes_revision);
  const diff_model::NoteComposer& composer = state.composer;
  key = mix_into(key, composer.open ? 1 : 0);
  if (composer.open) {
    key = mix_into(key, composer.start_line);
    key = mix_into(key, composer.end_line);
    // Adding 1 keeps a note whose id hashes to 0 apart from a composer without a note id.
    key = mix_into(key, composer.note_id ? 1 + std::hash<std::string>{}(*composer.note_id) : 0);
  }
  return key;
}

bool keep_preview_rows(DiffState& state, const PreviewRowBuilder& build) {
  const diff_model::ChangedFile* file = preview_file(state);
  if (file == nullptr || !state.preview || !state.preview->content) return false;
  // A preview still of the file selected before waits for its own read.
  if (state.preview->key.layer != file->layer || state.preview->key.path != file->path) {
    return false;
  }
  diff_model::PreviewText& text = *state.preview->content;
  const bool marks = !state.full_file;
  if (text.marks != marks) {
    text.marks = marks;
    // The marks switch is not part of preview_rows_key, so this flag is what makes
    // sync_preview_rows build again.
    text.force_rebuild = true;
  }
  // An empty std::function would throw when called. Leaving here keeps force_rebuild set for the
  // first call that has a builder.
  if (!build) return false;
  return sync_preview_rows(state, preview_rows_key(state), state.file_notes, state.composer,
                           build);
}

}  // namespace korvo::gui::diff
