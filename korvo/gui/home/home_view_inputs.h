// korvo/gui/home/home_view_inputs.h — what the home page and its prompt composer read of the
// window, and the commands their chips, dropdown rows and send button hand back. The renders never
// see the window: it fills the inputs each frame and runs the commands (home_window.cpp), so the
// composer can be drawn from a HomeState a test owns.
//   HomeInputs in{look, home, &prompt, ...};  column.child(render_home_prompt(in));
#pragma once

#include <cstddef>
#include <functional>
#include <variant>

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/events.h"

namespace korvo::gui::home {

// A chip of the composer; a row of the open dropdown (its index in the chip's list); a press
// outside the dropdown; its "Open Workspace…" row; the send button.
struct ChipClicked {
  DropdownKind kind;
};
struct OptionChosen {
  std::size_t index = 0;
};
struct DropdownDismissed {};
struct OpenWorkspacePressed {};
struct SendPressed {};

using HomeCommand =
    std::variant<ChipClicked, OptionChosen, DropdownDismissed, OpenWorkspacePressed, SendPressed>;
// Runs a command on the UI thread.
using HomeCommandSink = std::function<void(HomeCommand, korvo_ui::EventContext&)>;

struct HomeInputs {
  const style::Theme& theme;
  float ui_size = 13;                  // the interface font size
  const HomeState& home;               // the chips' lists, the open dropdown and its query
  style::InputView* prompt = nullptr;  // the prompt field
  // The area the page is given (the composer alone is as wide as it always is).
  float width = 0;
  float height = 0;
  HomeCommandSink on;
};

}  // namespace korvo::gui::home
