// The selection bar's and the composer's actions: Copy, Add note, Cancel, Save and Save & send…,
// the pencil's edit, and the composer's hold on the keys and the focus while it is on screen.
#include <algorithm>
#include <utility>

#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/toasts.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"

namespace korvo::gui::md_notes_view {
namespace {

void composer_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// Returns a view into `text`, so a caller that keeps the result must copy it while `text` still
// lives, as md_save_note does. "  Say why.\n" has its first kept character at 2 and its last at 9,
// which gives the 8 characters "Say why.".
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  // Text of nothing but white space ends here; past this point find_last_not_of cannot fail.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void set_field_text(KorvoView& v, std::string_view text) {
  notes_state(v).md_composer_input.update(
      [text](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
}

// The note `draft` saves into, made for a new draft; null for an edit whose note is gone.
md_notes::ExcerptNote* note_for(md_notes::NoteStore& store, const NoteDraft& draft) {
  // An edit looks its note up by id at save time, since the note may have been deleted while the
  // draft was open.
  if (const auto* edit = std::get_if<NoteDraft::Edit>(&draft.kind)) {
    const auto it = std::ranges::find_if(
        store.notes, [&](const md_notes::ExcerptNote& n) { return n.id == edit->id; });
    return it == store.notes.end() ? nullptr : &*it;
  }
  // Ids start at 1 even if the stored counter is 0.
  const std::uint64_t id = std::max<std::uint64_t>(store.next_id, 1);
  store.next_id = id + 1;
  store.notes.push_back(md_notes::ExcerptNote{id, draft.target.endpoint, draft.target.path,
                                              draft.lines, draft.quote, "", std::nullopt});
  // Points into the store's list, so it must be used before anything adds or removes a note.
  return &store.notes.back();
}

}  // namespace

void start_frame(KorvoView& v) {
  MdNotes& notes = notes_state(v);
  // A surface that notes_bar does not reach in the coming frame leaves its slot empty, so at the
  // next swap its composer stops counting as visible.
  notes.shown = std::exchange(notes.drawing, {});
}

bool composer_visible(const KorvoView& v) {
  const MdNotes& notes = v.pages.get<MdNotes>();
  if (!notes.md_draft) return false;
  const auto& shown = notes.shown[static_cast<std::size_t>(notes.md_draft->surface)];
  // Endpoint and path must both match; the same path on another machine is a different file.
  return shown && *shown == notes.md_draft->target;
}

bool composer_holds_keys(const KorvoView& v) {
  const OverlayFlags& o = v.overlays;
  return composer_visible(v) && !o.palette_open && !o.quick_open_open && !o.folder_picker_open;
}

std::optional<korvo_ui::FocusHandle> composer_focus_target(KorvoView& v) {
  if (!composer_holds_keys(v)) return std::nullopt;
  return notes_state(v).md_composer_input->focus;
}

bool composer_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const std::string& key = e.keystroke.key;
  // Shift+Enter falls through to false, so the field gets it and breaks the line.
  if (key == "enter" && !e.keystroke.modifiers.shift) {
    md_save_note(v, cx, false);
    return true;
  }
  if (key == "escape" || key == "esc") {
    md_cancel_note(v, cx);
    return true;
  }
  return false;
}

void copy_md_selection(KorvoView& v, korvo_ui::Context& cx, const NotesSurfaceView& from) {
  if (!from.blocks || !finished_selection(from.selection)) return;
  const std::string text =
      markdown::plain_text(*from.blocks, from.selection.anchor, from.selection.head);
  // Without a desktop nothing is written, so the toast must not claim a copy.
  if (text.empty() || !v.desktop) return;
  v.desktop->write_clipboard(text);
  composer_toast(v, cx, ToastLevel::Success, "Copied");
}

// Every check comes before the first change: a selection that yields no draft leaves the earlier
// draft and the field's text as they were.
void md_begin_note(KorvoView& v, korvo_ui::Context& cx, const NotesSurfaceView& from) {
  std::optional<NoteTarget> target = note_target(v, from.path);
  if (!target || !from.blocks) return;
  std::optional<NoteDraft> draft =
      draft_from_selection(from.selection, *from.blocks, from.surface, std::move(*target));
  if (!draft) return;
  notes_state(v).md_draft = std::move(draft);
  set_field_text(v, "");
  // The callback may be unset, and calling an empty std::function throws.
  if (from.clear_selection) from.clear_selection(v);
  cx.notify();
}

void md_cancel_note(KorvoView& v, korvo_ui::Context& cx) {
  notes_state(v).md_draft.reset();
  cx.notify();
}

void md_save_note(KorvoView& v, korvo_ui::Context& cx, bool send) {
  MdNotes& notes = notes_state(v);
  const std::string body(trimmed(notes.md_composer_input->shared_text->text()));
  // Runs before the draft is taken, so an empty save keeps the composer open with its text.
  if (body.empty()) return composer_toast(v, cx, ToastLevel::Info, "A note needs some text");
  // Takes the draft out of the record, so the composer closes whether or not a note is saved
  // below.
  std::optional<NoteDraft> draft = std::exchange(notes.md_draft, std::nullopt);
  // Stands before the early returns because the closed composer needs a redraw on those paths too.
  cx.notify();
  if (!draft) return;
  md_notes::ExcerptNote* note = note_for(store_for_change(v), *draft);
  // The edited note was deleted in the meantime: the text is not turned into a new note.
  if (note == nullptr) return;
  note->body = body;
  // An earlier send carried the old body, so the mark no longer holds.
  note->sent_to.reset();
  if (send) {
    // Must come before the insert below, which then leaves the saved note as the single tick.
    notes.md_ticked.clear();
    notes.md_list_open = true;
  }
  notes.md_ticked.insert(note->id);
  // Last, so that the body and the cleared mark are already in the store when it is written.
  md_persist_notes(v, cx);
}

void md_edit_note(KorvoView& v, korvo_ui::Context& cx, std::uint64_t id, NoteSurface surface,
                  const NoteTarget& target) {
  // Plain md_store is enough for reading; the save goes through store_for_change.
  const auto& list = md_store(v).notes;
  const auto note =
      std::ranges::find_if(list, [id](const md_notes::ExcerptNote& n) { return n.id == id; });
  if (note == list.end()) return;
  // Replaces any open draft. Quote and lines are copied to show in the composer; saving an edit
  // writes only the body and the mark.
  notes_state(v).md_draft =
      NoteDraft{NoteDraft::Edit{id}, note->quote, note->lines, surface, target};
  set_field_text(v, note->body);
  cx.notify();
}

}  // namespace korvo::gui::md_notes_view
