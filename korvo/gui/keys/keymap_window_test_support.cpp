// korvo/gui/keys/keymap_window_test_support.cpp — the key map tests' window: its tree, the
// window's logging handler of each action, and one press with an element focused.
#include "korvo/gui/keys/keymap_window_test_support.h"

#include <utility>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap.h"

namespace korvo::gui::keys {

using korvo_ui::div;
using korvo_ui::px;

// bind_keys() runs first because it also registers the actions, whose info is looked up when the
// two sets of logging handlers are added.
KeyMapWindow::KeyMapWindow() : t(QSizeF(400, 300)) {
  for (auto& b : bind_keys()) t.app().keymap().add(std::move(b));
  log_app_actions();
  t.set_root_render([this](korvo_ui::Window&) {
    korvo_ui::Element root = div().id("root").size_full().flex().flex_col();
    root.on_key_down([this](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext&) {
      log.push_back("key " + e.keystroke.key);
    });
    for_each_action([&]<class A>() {
      // Without a window handler, an application action logs its "app" entry alone.
      if (action_info(korvo_ui::action_id<A>())->scope == Scope::App) return;
      // Captures only the fixture: root is a local that is returned from this callback, so a
      // reference to it would dangle.
      root.on_action<A>([this](const A&, korvo_ui::EventContext& cx) {
        log.push_back("window " + std::string(A::kName));
        if (window_declines) cx.propagate();
      });
    });
    // The editor is nested in "doc", so FilesDoc bindings such as CloseDoc reach it as well;
    // "pane" and "input" stay outside.
    root.child(div().id("pane").track_focus(pane).h(px(20)))
        .child(div().id("input").key_context("Input").track_focus(input).h(px(20)))
        .child(div()
                   .id("doc")
                   .key_context("FilesDoc")
                   .child(div().id("doc-view").track_focus(doc).h(px(20)))
                   .child(div()
                              .id("korvo-files-editor")
                              .key_context("MdEditor")
                              .track_focus(editor)
                              .h(px(20))));
    return root;
  });
  // Puts the handlers in place for tests that dispatch an action before any press().
  t.draw();
}

// The order matters: focus, draw so that the focus path is current, clear the log, then send the
// key.
std::vector<std::string> KeyMapWindow::press(Focus f, int qt_key, int qt_mods,
                                             std::string_view text) {
  switch (f) {
    case Focus::Nothing:
      t.window().blur();
      break;
    case Focus::Pane:
      pane.focus(t.window());
      break;
    case Focus::Input:
      input.focus(t.window());
      break;
    case Focus::Doc:
      doc.focus(t.window());
      break;
    case Focus::Editor:
      editor.focus(t.window());
      break;
  }
  t.draw();
  // Drops whatever earlier presses or the focus change logged.
  log.clear();
  korvo_ui::KeyDownEvent e;
  e.keystroke = korvo_ui::key_press_from_qt(qt_key, qt_mods, text);
  e.text = std::string(text);
  t.window().key_down(e);
  t.draw();
  return log;
}

}  // namespace korvo::gui::keys
