// korvo/gui/browser/browser_notes.h — the window's side of the person's page notes: the annotate
// toggle, starting and stopping the picker in a page, the note composer (focus, add, discard),
// removing, clearing and copying notes, and putting the badges on a page again. Each applies the
// notes model (korvo/gui/browser/page_notes.h) to the window's tabs, its note field and its toasts.
// UI thread.
//   browser_annotate_toggle(view, cx);   // the annotate button
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {

void browser_annotate_toggle(KorvoView& view, korvo_ui::Context& cx);
// For tab `index` with a web view that is picking or has notes: injects the picker, badges the
// notes of its current address and, while picking, starts it. Also after each finished load.
void browser_notes_start(KorvoView& view, std::size_t index);
// Picking off in tab `index`, and the picker stopped in its page.
void browser_notes_stop(KorvoView& view, std::size_t index);
// The note field takes the keyboard from the page, when the active tab has a pick.
void browser_focus_note(KorvoView& view, korvo_ui::Context& cx);
bool browser_note_composer_open(const KorvoView& view);
void browser_note_add(KorvoView& view, korvo_ui::Context& cx);
void browser_discard_pick(KorvoView& view, korvo_ui::Context& cx);
void browser_note_remove(KorvoView& view, std::uint32_t n, korvo_ui::Context& cx);
void browser_clear_notes(KorvoView& view, korvo_ui::Context& cx);
void browser_copy_notes(KorvoView& view, korvo_ui::Context& cx);
// Badges the active tab's notes for its current address again (no injection).
void browser_notes_mark_again(KorvoView& view);

}  // namespace korvo::gui::browser
