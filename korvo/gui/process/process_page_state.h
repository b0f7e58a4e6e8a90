// korvo/gui/process/process_page_state.h — what the process page keeps of this process: the
// monitor folded from its samples (kept while the page is closed, so reopening continues from
// it) and the scroll position of the page's body.
#pragma once

#include "korvo/gui/process_monitor.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::process {

struct ProcessPage {
  ProcessMonitor monitor;
  korvo_ui::ScrollHandle scroll;
};

}  // namespace korvo::gui::process
