// korvo/gui/process/process_window.h — the process page as a part of the main window: its records,
// its page in the main area with its keys, what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h), and its sampling.
#pragma once

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::process {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
void reset_window(KorvoView& view);

// One sample of this process (CPU, memory, every thread by its full name, the nine counters)
// folded into the window's monitor; nothing changes when the figures cannot be read.
void sample_self(KorvoView& view);

// The pump step: while the page is open, a sample when none was taken yet, or a whole second
// after the last (5 s while the application is inactive); none while the clock reads earlier than
// the last. True when a sample was taken.
bool sample_process(KorvoView& view, korvo_ui::Context& cx);

// The page's keys: "q" or "escape" without Control or Super close it.
void on_process_page_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::process
