/*
 * Puts the port and the recording notices into the shell's ports and runs one tick, so a test
 * starts with a drawn page. A published snapshot reaches the page only with the next tick.
 */
#include "korvo/gui/tolka_chat/chat_port_test_support.h"

#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tolka_chat::testing {

ChatPageWindow::ChatPageWindow()
    : shell([this](AppPorts& ports) { ports.chat = port;
        ports.notifications = notices;
      }), w(shell, QSizeF(1400, 900)) {
  tick();
}

void ChatPageWindow::publish(const std::function<void(tolka_social::SocialSnapshot&)>& change) {
  tolka_social::publish(*port->f.state, change);
}

void ChatPageWindow::tick() {
  shell.tick(w.view);
  // Set after the shell's tick and before the redraw, so the frame sees it.
  w.view->daemon_missing = false;  // no daemon binary here: the install page would take over
  w.redraw();
}

ChatState& ChatPageWindow::page() { return w.view->pages.get<ChatState>(); }

void ChatPageWindow::key(const std::string& name) {
  w.window.key(name);
  w.redraw();
}

}  // namespace korvo::gui::tolka_chat::testing
