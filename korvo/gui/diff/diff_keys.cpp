/*
 * Turns a key press into edits of DiffState and a list of actions, such as OpenFile or SaveNote,
 * that the caller has to carry out. handle_key picks the mode in a fixed order: search field,
 * header menu, send panel, note editor, then the preview, the file list or the diff. The preview,
 * the file list and the diff try their own keys first and fall back to shared_key, so a mode's own
 * meaning of a key wins. A key without a meaning gives an empty KeyOutcome, while redraw reports
 * it as used.
 */
#include "korvo/gui/diff/diff_keys.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/diff/preview.h"

namespace korvo::gui::diff {
namespace {

using diff_model::Layer;
using diff_model::NoteSide;
using diff_model::NoteState;
using diff_model::SendScope;

bool is_escape(std::string_view key) { return key == "escape" || key == "esc"; }

KeyOutcome redraw(std::vector<KeyAction> actions = {}) { return {true, std::move(actions)}; }

// The selected file's note under the cursor.
const diff_model::LineNote* cursor_note(const DiffState& state) {
  // The pointer leads into file_notes and holds until those notes are replaced.
  const auto at = diff_model::note_at_cursor(state);
  return at ? &state.file_notes[*at] : nullptr;
}

// Without a target the key still counts as used; there is just nothing to open.
KeyOutcome open_target(std::optional<LayerPath> target) {
  if (!target) return redraw();
  return redraw({OpenFile{*std::move(target)}});
}

// Works from the selection alone, so the file need not be in the list. The flag tells whether it
// sits in the Staged layer now.
KeyOutcome stage_selected(const DiffState& state) {
  if (!state.selection) return redraw();
  return redraw({StageFile{*state.selection, state.selection->first == Layer::Staged}});
}

KeyOutcome toggle_selected_viewed(DiffState& state) {
  if (const auto* file = selected_file(state)) mark_viewed(state, file->fingerprint);
  return redraw();
}

KeyOutcome toggle_selected_preview(DiffState& state) {
  toggle_preview(state);
  // Goes out whichever way the switch went.
  return redraw({LoadMarkdown{}});
}

KeyOutcome search_field_key(DiffState& state, std::string_view key) {
  if (is_escape(key)) {
    state.search.clear();
    state.search_focused = false;
    return redraw({ClearSearch{}});
  }
  // Other keys are reported as unused, so the caller can leave them to the text field.
  if (key != "enter") return {};
  state.search_focused = false;
  const auto shown = diff_model::visible_files(state);
  if (shown.empty()) return redraw();
  const auto& files = state.changes->files;
  // Enter keeps the selected file if it is still among the visible ones; otherwise the first
  // visible file is opened.
  const bool listed =
      state.selection && std::ranges::any_of(shown, [&](std::size_t i) {
        return files[i].layer == state.selection->first && files[i].path == state.selection->second;
      });
  if (listed) return redraw();
  return redraw({OpenFile{LayerPath{files[shown.front()].layer, files[shown.front()].path}}});
}

KeyOutcome send_panel_key(DiffState& state, std::string_view key, std::size_t agents) {
  // Needs an open panel, which handle_key has checked. After the reset below this reference is
  // dead, so nothing may use `send` past that branch.
  diff_model::PendingSend& send = *state.pending_send;
  if (key == "q" || is_escape(key)) {
    state.pending_send.reset();
  } else if (key == "k" || key == "up") {
    // The index is unsigned, and going below 0 would wrap around.
    if (send.agent > 0) --send.agent;
  } else if (key == "j" || key == "down") {
    // With three agents the highlight stops at 2; with none it stays at 0, as 0 + 1 is not below
    // 0.
    if (send.agent + 1 < agents) ++send.agent;
  } else if (key == "tab") {
    send.scope = next_scope(state, send.scope);
  } else if (key == "enter") {
    // The panel stays open here, so its scope and agent can still be read when the action runs.
    return redraw({SendNotes{}});
  }
  return redraw();
}

KeyOutcome editor_key(DiffState& state, const KeyInput& input) {
  using diff_model::NoteKind;
  // Shift+Enter does not save; it falls through to the empty outcome like ordinary typing.
  if (input.key == "enter" && !input.shift) return redraw({SaveNote{}});
  if (is_escape(input.key)) {
    state.composer = {};
    return redraw();
  }
  if (input.key == "tab") {
    NoteKind& kind = state.composer.kind;
    // Tab goes round Question, Issue, Suggestion, Praise and back to Question.
    kind = kind == NoteKind::Question     ? NoteKind::Issue
           : kind == NoteKind::Issue      ? NoteKind::Suggestion
           : kind == NoteKind::Suggestion ? NoteKind::Praise
                                          : NoteKind::Question;
    return redraw();
  }
  return {};
}

// The keys the preview, the file list and the diff share.
std::optional<KeyOutcome> shared_key(DiffState& state, std::string_view key) {
  if (key == "/") {
    state.search_focused = true;
    state.header_menu.reset();
    return redraw({FocusSearch{}});
  }
  if (key == "J") return open_target(step_file(state, +1));
  if (key == "K") return open_target(step_file(state, -1));
  if (key == "S") return stage_selected(state);
  if (key == "f") {
    state.filter = next_filter(state.filter);
    return redraw();
  }
  if (key == "r") {
    request_refresh(state);
    return redraw();
  }
  if (key == "t") {
    toggle_tree(state);
    return redraw();
  }
  if (key == "q" || is_escape(key)) return redraw({ReleaseKeys{}});
  // None means that the key is not shared, which lets the caller give its own answer.
  return std::nullopt;
}

// The scroll keys of a loaded preview; false for another key.
bool preview_scroll_key(diff_model::PreviewScroll& scroll, std::string_view key) {
  if (key == "j" || key == "down") {
    // Steps add up, so several presses before the next draw are not lost; the jumps below set a
    // target item instead.
    scroll.scroll_by += kPreviewLineStep;
  } else if (key == "k" || key == "up") {
    scroll.scroll_by -= kPreviewLineStep;
  } else if (key == "d") {
    scroll.scroll_by += kPreviewPageStep;
  } else if (key == "u") {
    scroll.scroll_by -= kPreviewPageStep;
  } else if (key == "g" || key == "home") {
    scroll.scroll_to = 0;
  } else if (key == "G" || key == "end") {
    // With 40 items the target is 39; the test for none keeps the unsigned count from wrapping.
    scroll.scroll_to = scroll.items > 0 ? scroll.items - 1 : 0;
  } else {
    return false;
  }
  return true;
}

KeyOutcome preview_key(DiffState& state, std::string_view key) {
  // Null while the preview has no content. The scroll keys then find no handler, but the other
  // keys still work.
  diff_model::PreviewText* text =
      state.preview && state.preview->content ? &*state.preview->content : nullptr;
  if (text != nullptr && preview_scroll_key(text->scroll, key)) return redraw();
  if (key == "F") {
    state.full_file = !state.full_file;
    if (text != nullptr) {
      // The marks are the opposite of the full-file view, and the rebuild flag is set along with
      // them so that the text is built again.
      text->marks = !state.full_file;
      text->force_rebuild = true;
    }
    return redraw();
  }
  if (key == "a") {
    // The preview has no note under a cursor, so the scope here is always all open notes.
    open_send(state, SendScope::AllOpenNotes);
    return redraw();
  }
  if (key == "m") return toggle_selected_viewed(state);
  if (key == "p") return toggle_selected_preview(state);
  if (auto shared = shared_key(state, key)) return *std::move(shared);
  return {};
}

KeyOutcome file_list_key(DiffState& state, std::string_view key) {
  if (key == "j" || key == "down") return open_target(step_file(state, +1));
  if (key == "k" || key == "up") return open_target(step_file(state, -1));
  if (auto shared = shared_key(state, key)) return *std::move(shared);
  return {};
}

// The cursor keys of the diff; none for another key.
std::optional<KeyOutcome> cursor_key(DiffState& state, std::string_view key, bool split) {
  // Needs a loaded diff. Moves go over the rows as displayed, so they depend on whether the layout
  // is split.
  const auto shown =
      diff_model::display_rows(state.loaded->flat.rows, split, state.file_notes, std::nullopt);
  const NoteSide side = state.active_side;
  const auto move = [&](int step) {
    set_cursor(state, diff_model::move_cursor(shown, state.cursor, side, step), side);
    return redraw();
  };
  if (key == "j" || key == "down") return move(+1);
  if (key == "k" || key == "up") return move(-1);
  if (key == "d") return move(kCursorPageStep);
  if (key == "u") return move(-kCursorPageStep);
  if (key == "g" || key == "home" || key == "G" || key == "end") {
    const bool end = key == "G" || key == "end";
    // When no edge line is found the cursor stays where it is, yet the key counts as used.
    if (auto row = diff_model::edge_line(shown, side, end)) set_cursor(state, *row, side);
    return redraw();
  }
  if (key == "{" || key == "}") {
    // The starts must be ascending for the searches. With hunks at 0, 12 and 30 and the cursor on
    // 12, "{" goes to 0 and "}" to 30; from 15, "{" goes to 12. There is no wrapping at the ends.
    const auto& starts = state.loaded->flat.hunk_starts;
    std::optional<std::size_t> target;
    if (key == "{") {
      const auto it = std::ranges::lower_bound(starts, state.cursor);
      if (it != starts.begin()) target = *std::prev(it);
    } else {
      const auto it = std::ranges::upper_bound(starts, state.cursor);
      if (it != starts.end()) target = *it;
    }
    if (target) set_cursor(state, *target, side);
    return redraw();
  }
  if (key == "left" || key == "right") {
    const auto place = diff_model::line_at_cursor(shown, state.cursor,
                                                  key == "left" ? NoteSide::Old : NoteSide::New);
    // Takes the side that came back with the row, which need not be the one asked for.
    set_cursor(state, place.row, place.side);
    return redraw();
  }
  return std::nullopt;
}

KeyOutcome range_key(DiffState& state, std::string_view key) {
  if (key == "enter") {
    // Ends the range whether or not the editor opens, so after a toast the keys are those of the
    // plain diff again.
    NoteBegun begun = begin_note(state);
    if (begun.opened) return redraw({FillEditor{}});
    if (begun.toast) return redraw({InfoToast{*std::move(begun.toast)}});
    return redraw();
  }
  if (is_escape(key)) {
    state.range_active = false;
    state.status.clear();
    return redraw();
  }
  return {};
}

KeyOutcome diff_key(DiffState& state, std::string_view key) {
  const diff_model::LineNote* note = cursor_note(state);
  if (key == "D") return note ? redraw({DeleteNote{note->id}}) : KeyOutcome{};
  if (key == "[" || key == "]") {
    step_note(state, key == "]");
    return redraw();
  }
  if (key == "a") {
    open_send(state, note ? SendScope::ThisNote : SendScope::AllOpenNotes);
    return redraw();
  }
  if (key == "c" || key == "n") {
    // A text from begin_range means that it refused; no text means that the range has begun.
    if (auto toast = begin_range(state)) return redraw({InfoToast{*std::move(toast)}});
    return redraw();
  }
  if (key == "e") {
    if (!note) return redraw({InfoToast{"No note on this line"}});
    auto body = edit_note(state, note->id);
    return redraw({FillEditor{body.value_or(std::string())}});
  }
  if (key == "x") {
    if (!note) return {};
    // The flag is true for an open note and false for a resolved one, so the same key works in
    // both directions.
    return redraw({ToggleResolved{note->id, note->state == NoteState::Open}});
  }
  if (key == "m") return toggle_selected_viewed(state);
  if (key == "p") {
    const auto* file = selected_file(state);
    // Checked before the switch is flipped, so a file that cannot be previewed leaves it alone.
    if (file == nullptr || !previewable(*file)) return {};
    return toggle_selected_preview(state);
  }
  if (key == "s") {
    state.layout = next_layout(state.layout);
    // Another layout places the rows differently, so the cursor has to be scrolled into view
    // again.
    state.scroll_to_cursor = true;
    return redraw();
  }
  if (auto shared = shared_key(state, key)) return *std::move(shared);
  return {};
}

}  // namespace

KeyOutcome handle_key(DiffState& state, const KeyInput& input, const KeyContext& context) {
  const std::string_view key = input.key;
  if (state.search_focused) return search_field_key(state, key);
  if (state.header_menu) {
    // An open header menu holds back the other keys until Escape closes it.
    if (!is_escape(key)) return {};
    state.header_menu.reset();
    return redraw();
  }
  if (state.pending_send) return send_panel_key(state, key, context.agents);
  if (state.composer.open) return editor_key(state, input);
  // Placed after the text modes, so Enter with Control still saves a note, while in the modes
  // below key chords are left to the caller.
  if (input.control_or_super) return {};
  if (preview_file(state) != nullptr) return preview_key(state, key);
  if (!state.loaded) return file_list_key(state, key);
  // Tried before the range keys, because moving the cursor is what extends a range: its anchor
  // stays put.
  if (auto moved = cursor_key(state, key, context.split)) return *std::move(moved);
  if (state.range_active) return range_key(state, key);
  return diff_key(state, key);
}

}  // namespace korvo::gui::diff
