// korvo/gui/browser/picker_script.h — the note picker the window injects into a page on demand
// (never at document start), compiled in from korvo/gui/browser_web/scripts/page_notes.js. It
// defines window.__korvoNotes with start(), stop() and mark(list), and posts "pick" and
// "pick_end" messages through the page channel.
//   if (tab.view) tab.view->run_script(page_notes_script());
#pragma once

#include <string_view>

namespace korvo::gui::browser {

std::string_view page_notes_script();

}  // namespace korvo::gui::browser
