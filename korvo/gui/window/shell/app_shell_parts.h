// korvo/gui/window/shell/app_shell_parts.h — what the shell's two files share: a main window's
// entry and the control socket's view of the windows. Private to app_shell.cpp and
// app_shell_ctl.cpp.
#pragma once

#include <QtCore/QPointer>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/ctl/handoff.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class MainWindow;
}  // namespace korvo_ui

namespace korvo::gui {

struct AppShell::MainEntry {
  std::uint64_t id;
  QPointer<korvo_ui::MainWindow> widget;
  korvo_ui::WeakEntity<KorvoView> view;
};

class AppShell::CtlHost final : public ctl::WindowHost {
 public:
  explicit CtlHost(AppShell& shell) : shell_(shell) {}
  std::optional<WindowId> active_window() override;
  std::vector<WindowId> windows() override;
  bool is_main_window(WindowId window) override;
  std::expected<ctl::HandlerOutcome, std::string> handle_request(
      WindowId window, const ctl::Request& request, std::shared_ptr<ctl::ReplySlot> slot) override;

 private:
  AppShell& shell_;
};

}  // namespace korvo::gui
