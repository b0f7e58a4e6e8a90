// korvo/gui/process/process_window.h — the process page as a part of the main window: its records,
// its page in the main area and what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h).
#pragma once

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

// One sample of this process (CPU, memory, every thread by its full name, the network log's
// counters) into the process monitor's history; nothing when the figures cannot be read.
void sample_self(KorvoView& view);

}  // namespace korvo::gui::process
