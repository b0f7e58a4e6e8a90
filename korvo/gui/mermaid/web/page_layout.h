// korvo/gui/mermaid/web/page_layout.h — the Mermaid renderer in one hidden web page. The page is
// made on the UI thread when the first diagram is asked for and draws one diagram at a time; a
// worker's request is posted to the UI thread and answered through the page channel. A request
// waits kPageAnswerWait at most: then it fails and the page is made anew for the next one. Once
// the application is quitting every wait fails at once.
//   set_diagram_layout(install_page_layout());   // korvo/main.cpp, at start-up
#pragma once

#include <chrono>
#include <memory>

namespace korvo::gui::mermaid {

class DiagramLayout;

inline constexpr std::chrono::seconds kPageAnswerWait{10};

// The renderer of the running application: its page is made on the UI thread at the first
// diagram and lives until the application quits. May be called before the QApplication exists.
// `wait` is kPageAnswerWait but for tests.
std::shared_ptr<DiagramLayout> install_page_layout(
    std::chrono::milliseconds wait = kPageAnswerWait);

// The page's own text, with its content security policy (for the tests).
const char* diagram_page_html();

}  // namespace korvo::gui::mermaid
