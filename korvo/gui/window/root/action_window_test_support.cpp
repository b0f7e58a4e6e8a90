/*
 * Builds a window over a scripted daemon and reads what the window did from the daemon's request
 * log. The script must be in place and the server running before the window opens, so both happen
 * while the window member is being initialised. Actions then go in through the window, and their
 * effect is looked for in the log.
 */
#include "korvo/gui/window/root/action_window_test_support.h"

#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

// Calling serving inside w's initialiser relies on f being declared before w. A window that never
// attaches leaves attached false, for the test to assert on.
ActionWindow::ActionWindow(std::vector<int> numbers) : w(serving(f, numbers), QSizeF(1200, 800)) {
  attached = f.tick_until(w.view, [&](const KorvoView& v) {
    return v.session_attached && v.lists.tabs.size() == numbers.size();
  });
}

ShellFixture& ActionWindow::serving(AttachFixture& f, const std::vector<int>& numbers) {
  std::string tabs;
  for (int n : numbers) {
    if (!tabs.empty()) tabs += ",";
    // Number 4 becomes tab "4" with both id and name "t4". Doubled braces are fmt's escape for a
    // single one.
    tabs += fmt::format(R"({{"tab":"{}","tab_id":"t{}","name":"t{}"}})", n, n, n);
  }
  f.script(fmt::format(
      R"({{"steps": [{{"frame": {{}}}}], "api": {{"default": {{"result": {{}}}}, "replies": {{
        "tab.list": {{"result": {{"tabs": [{}]}}}},
        "agent.list": {{"result": {{"agents": [{{"pane": "%1", "agent": "claude", "tab": "1"}}]}}}}
      }}}}}})",
      tabs));
  f.start_server("default");
  return f.shell();
}

bool ActionWindow::dispatch(const korvo_ui::AnyAction& action) {
  w.redraw();
  return w.window.window().dispatch_action(action);
}

std::vector<std::string> ActionWindow::requests(std::string_view method) const {
  // The closing quote is part of the search, so a longer method name that starts the same does not
  // match.
  return f.log_lines_containing(fmt::format(R"("method":"{}")", method));
}

std::vector<std::string> ActionWindow::settled_requests(std::string_view method) {
  // Ticks for the whole 300 ms rather than stopping at the first request, so a duplicate sent in
  // that time shows up too.
  f.tick_for(w.view, std::chrono::milliseconds(300));
  return requests(method);
}

// Puts the document straight into the view's state without reading a file. The text goes to both
// the document and the editor, which must agree.
void show_text_document(KorvoView& v, korvo_ui::Context& cx, const std::string& text) {
  v.layout_motion.open = true;
  v.right_sidebar.tab = RightSidebarTab::Files;
  files::OpenDoc doc;
  doc.path = "/w/notes.txt";
  files::DocText loaded;
  loaded.text = text;
  doc.content = std::move(loaded);
  v.pages.get<files::FilesView>().tab.doc = doc;
  v.pages.get<files::FilesWindow>().editor.update(
      [&](text_input::TextInput& t, korvo_ui::Context& ecx) {
        t.read_only = true;
        t.set_text(text, ecx);
      });
  cx.notify();
}

}  // namespace korvo::gui::testing
