// korvo/gui/daemon_setup/daemon_setup_view_inputs.h — what the daemon's install page reads of the
// window, and the commands its buttons hand back. The window fills the inputs each frame and runs
// the commands (daemon_setup_window.cpp), so the page never sees the window.
//   SetupInputs in{theme, 13, SetupPhase::Failed, false, 800, 600, on};
#pragma once

#include <cstdint>
#include <functional>
#include <variant>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/events.h"

namespace korvo::gui::daemon_setup {

// How far setting the daemon up has got.
enum class SetupPhase : std::uint8_t { NotInstalled, Installing, Starting, Failed };

// "Install Dasko" (or "Try again"), and "Check again".
struct InstallPressed {};
struct RecheckPressed {};
using SetupCommand = std::variant<InstallPressed, RecheckPressed>;
// Runs a command on the UI thread.
using SetupCommandSink = std::function<void(SetupCommand, korvo_ui::EventContext&)>;

struct SetupInputs {
  const style::Theme& theme;
  float ui_size = 13;  // the interface font size
  SetupPhase phase = SetupPhase::NotInstalled;
  bool checking = false;  // a connect attempt to this machine runs
  // The area the page is given.
  float width = 0;
  float height = 0;
  SetupCommandSink on;
};

}  // namespace korvo::gui::daemon_setup
