// korvo/gui/mermaid/web/lazy_page_layout.h — the program's Mermaid renderer: the hidden page of
// page_layout.h, from the web engine module, which the first diagram loads (web_engine_loader.h)
// on the UI thread while the render worker that asked waits. May be installed before the
// QApplication exists.
//   set_diagram_layout(page_layout_on_first_use());   // korvo/main.cpp
#pragma once

#include <chrono>
#include <memory>

#include "korvo/gui/mermaid/web/page_layout.h"

namespace korvo::gui::mermaid {

class DiagramLayout;

// `wait` bounds the load as well as each request to the page, as kPageAnswerWait does.
std::shared_ptr<DiagramLayout> page_layout_on_first_use(
    std::chrono::milliseconds wait = kPageAnswerWait);

}  // namespace korvo::gui::mermaid
