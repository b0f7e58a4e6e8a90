// korvo/gui/md_notes_view/notes_window.h — the Markdown notes as a part of the main window: its
// record, the elements it gives both surfaces' reviews, the selection bar's and the composer's
// actions with the keys and focus of the composer, the list's actions, the send of ticked notes
// to an agent and the step that applies how a send ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/md_notes_view/notes_bar.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"

namespace korvo_ui {
class Window;
struct KeyDownEvent;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
class PageStates;
struct NotesSurfaceView;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::md_notes_view {

struct MdNotes;
}  // namespace korvo::gui::md_notes_view

namespace korvo::gui::md_notes {
class NoteStore;
}  // namespace korvo::gui::md_notes

namespace korvo::gui::md_notes_view {

void make_window_records(PageStates& pages, const RecordInputs& in);

// The window's store, opened from its configuration directory at the first call.
md_notes::NoteStore& md_store(KorvoView& view);
// The same before a change: after a failed load it loads again, so that a change never starts
// from a list that lacks the table's rows.
md_notes::NoteStore& store_for_change(KorvoView& view);
MdNotes& notes_state(KorvoView& view);

// The file on `surface`'s screen at `path`: the window's endpoint key and the path; none without
// a path.
std::optional<NoteTarget> note_target(const KorvoView& view, const std::string& path);

// The selection bar or the composer, then the pill or the list, over a surface's review
// (PageCalls::md_notes_bar). Notes which file the surface drew in this frame.
std::vector<korvo_ui::Element> notes_bar(KorvoView& view, korvo_ui::Window& window,
                                         const NotesSurfaceView& surface);

// The frame that starts now begins with no surface drawn; what the last one drew stays on
// screen until it ends.
void start_frame(KorvoView& view);

// A draft exists and the last frame drew its surface with the draft's file.
bool composer_visible(const KorvoView& view);
// The composer's field while it shows and no palette, quick open or folder picker is above it.
std::optional<korvo_ui::FocusHandle> composer_focus_target(KorvoView& view);
bool composer_holds_keys(const KorvoView& view);
// While the composer holds the keys: Enter without Shift saves (send off), Escape cancels; both
// go no further (true). Other keys are left to the field (false).
bool composer_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

// The selection's plain text to the clipboard with the toast "Copied", for a finished selection
// with text; otherwise nothing.
void copy_md_selection(KorvoView& view, korvo_ui::Context& cx, const NotesSurfaceView& surface);
// "Add note": a new draft from the surface's finished selection, replacing any draft; the field
// is emptied and the surface's selection cleared. Nothing without a target or a quote.
void md_begin_note(KorvoView& view, korvo_ui::Context& cx, const NotesSurfaceView& surface);
// Drops the draft; the field keeps its text.
void md_cancel_note(KorvoView& view, korvo_ui::Context& cx);
// Saves the field's trimmed text as the draft's note ("A note needs some text" when none): an
// edit takes the body and loses its sent_to, a new note goes on the draft's file. The note is
// ticked; with `send` it is the only one ticked and the list opens.
void md_save_note(KorvoView& view, korvo_ui::Context& cx, bool send);
// The pencil: an edit draft of note `id` on `target`'s surface, its body in the field.
void md_edit_note(KorvoView& view, korvo_ui::Context& cx, std::uint64_t id, NoteSurface surface,
                  const NoteTarget& target);

// Saves the store; "Could not save notes: {error}" as an error toast when that fails.
void md_persist_notes(KorvoView& view, korvo_ui::Context& cx);

void md_toggle_tick(KorvoView& view, korvo_ui::Context& cx, std::uint64_t id);
void md_tick_all(KorvoView& view, korvo_ui::Context& cx, const std::optional<NoteTarget>& target,
                 bool all_were_ticked);
void md_delete_note(KorvoView& view, korvo_ui::Context& cx, std::uint64_t id);
void md_close_list(KorvoView& view, korvo_ui::Context& cx);
// Sends the file's ticked notes to the clicked row's agent, while it is still listed.
void md_send_to_agent(KorvoView& view, korvo_ui::Context& cx,
                      const std::optional<NoteTarget>& target, const SendTo& row);

// The pump's step: applies every finished send (finish_send); true when something changed.
bool notes_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::md_notes_view
