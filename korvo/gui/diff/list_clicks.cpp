/*
 * Steps the Changes view's state in place and leaves drawing and loading to the caller. Folding a
 * file and flipping the preview share one helper, which closes the note editor and ends a range.
 * The menu steps work as a pair: dismiss_menu records which menu closed and when, and toggle_menu
 * uses up that record on the next trigger click.
 */
#include "korvo/gui/diff/list_clicks.h"

#include <utility>

#include "korvo/gui/highlight/language_words.h"

namespace korvo::gui::diff {
namespace {

void leave_note_and_range(diff_model::DiffState& state) {
  state.composer.open = false;
  state.range_active = false;
}

}  // namespace

bool qualifies_for_review(const diff_model::ChangedFile& file) {
  return highlight::is_markdown_path(file.path) && !file.binary && file.status != "D";
}

ReviewMode review_mode(const diff_model::DiffState& state) {
  if (!state.markdown_preview) return ReviewMode::Diff;
  return state.full_file ? ReviewMode::Full : ReviewMode::Changed;
}

bool counts_as_viewed(const diff_model::DiffState& state, const diff_model::ChangedFile& file) {
  return file.viewed || state.viewed.contains(file.fingerprint);
}

void toggle_folder(diff_model::DiffState& state, const diff_model::LayerPath& folder) {
  if (!state.collapsed.erase(folder)) state.collapsed.insert(folder);
  state.focused_folder = folder;
}

void toggle_fold(diff_model::DiffState& state) {
  if (!state.selection) return;
  // Unfolding only removes the key; an open editor or range stays.
  if (state.folded.erase(*state.selection) == 0) {
    state.folded.insert(*state.selection);
    leave_note_and_range(state);
  }
  state.animate_chevron = true;
}

bool choose_mode(diff_model::DiffState& state, ReviewMode mode) {
  const bool want_preview = mode != ReviewMode::Diff;
  const bool flips = state.markdown_preview != want_preview;
  if (flips) {
    state.markdown_preview = want_preview;
    leave_note_and_range(state);
  }
  // Diff leaves full_file as it was.
  if (mode != ReviewMode::Diff) state.full_file = mode == ReviewMode::Full;
  return flips;
}

void toggle_menu(diff_model::DiffState& state, diff_model::HeaderMenu menu,
                 std::chrono::steady_clock::time_point now) {
  // Cleared before it is tested, so one dismissal can hold back one click at most, even a click on
  // the other menu.
  const auto dismissed = std::exchange(state.menu_dismissed, std::nullopt);
  if (dismissed && dismissed->first == menu && now - dismissed->second < kMenuReopenGuard) return;
  if (state.header_menu == menu) {
    state.header_menu.reset();
  } else {
    state.header_menu = menu;
  }
}

void dismiss_menu(diff_model::DiffState& state, std::chrono::steady_clock::time_point now) {
  if (!state.header_menu) return;
  state.menu_dismissed = std::pair{*state.header_menu, now};
  state.header_menu.reset();
}

}  // namespace korvo::gui::diff
