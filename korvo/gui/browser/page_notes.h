// korvo/gui/browser/page_notes.h — the person's notes on elements of a tab's pages: adding and
// clearing them, the script that puts their numbered badges on a page, and the message that hands
// them to an agent. Element texts were read from the page, so the message says they are the
// page's words. UI thread.
//   if (!add_note(tab, *tab.picked, field_text)) toast(kNotesFullToast);
//   clipboard(notes_message(tab.notes));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/browser/picked_element.h"

namespace korvo::gui::browser {

struct BrowserTab;

inline constexpr std::size_t kMaxNotes = 30;
inline constexpr std::size_t kNoteCap = 600;
inline constexpr std::string_view kNotesFullToast =
    "A tab keeps at most 30 notes. Send or clear some first.";

// Appends a note on `element` with the cleaned `note` and the tab's next number; false (and
// nothing kept) when the note is empty after cleaning or the tab holds 30 notes.
bool add_note(BrowserTab& tab, const PickedElement& element, std::string_view note);
// Removes every note; the counter stays, so numbers are never reused in the tab.
void clear_notes(BrowserTab& tab);
// Removes the note numbered `n`; false when there is none.
bool remove_note(BrowserTab& tab, std::uint32_t n);

// The script that tells the page's picker to badge the notes made on `url`. The selectors came
// from the page, so the list is written by the JSON writer.
std::string mark_notes_script(const std::vector<PageNote>& notes, std::string_view url);

// The notes as a message for an agent, grouped by page in note order.
std::string notes_message(const std::vector<PageNote>& notes);

// "Copied 1 note", "Copied 3 notes".
std::string copied_notes_toast(std::size_t count);

}  // namespace korvo::gui::browser
