// tools/keys/watch.cpp — the watch window.
#include "tools/keys/watch.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <string>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap.h"
#include "korvo_ui/window_host.h"
#include "tools/keys/keys_tool.h"

namespace korvo::tools::keys {
namespace {

namespace gk = korvo::gui::keys;
using korvo_ui::div;
using korvo_ui::px;

// The window shows the last line too, for a person watching rather than a script.
void report(const std::string& line, std::string& last, korvo_ui::Window& window) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  last = line;
  window.request_frame();
}

}  // namespace

int run_watch(int& argc, char** argv) {
  QApplication qt(argc, argv);
  korvo_ui::App app;
  for (auto& binding : gk::bind_keys()) app.keymap().add(std::move(binding));
  // Declared before the window, so that it outlives every handler that writes it; handlers that
  // hold it by reference stay small enough for std::function to keep without an allocation.
  std::string last = "Press keys: each press prints one line.";
  korvo_ui::WindowHost host(app, QSize(520, 120));
  host.window().set_title("korvo-keys watch");
  host.window().set_root_render([&last](korvo_ui::Window&) {
    korvo_ui::Element root = div()
                                 .id("korvo-keys-watch")
                                 .size_full()
                                 .p(px(16))
                                 .bg(korvo_ui::rgb(0x111116))
                                 .text_color(korvo_ui::rgb(0xD8DDE9));
    // Every action has a handler here, so that each press the map binds is reported as its
    // action rather than passed on.
    gk::for_each_action([&]<class A>() {
      root.on_action<A>([&last](const A&, korvo_ui::EventContext& cx) {
        report("action " + std::string(A::kName), last, cx.window());
      });
    });
    root.on_key_down([&last](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& cx) {
      if (e.keystroke.key.empty() && e.text.empty()) return;  // a modifier alone
      report(describe_unbound_press(e.keystroke, e.text), last, cx.window());
    });
    root.child(std::string_view(last));
    return root;
  });
  host.show();
  return qt.exec();
}

}  // namespace korvo::tools::keys
