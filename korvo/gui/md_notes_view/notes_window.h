// korvo/gui/md_notes_view/notes_window.h — the Markdown notes as a part of the main window: its
// record, the elements it gives both surfaces' reviews, the list's actions, the send of ticked
// notes to an agent and the step that applies how a send ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/md_notes_view/notes_bar.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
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

// The pill or the list over the review of `path` on `surface` (PageCalls::md_notes_bar).
std::vector<korvo_ui::Element> notes_bar(KorvoView& view, NoteSurface surface,
                                         const std::string& path);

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
