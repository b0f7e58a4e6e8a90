// korvo_client/control_test_support.h — what the daemon control tests share: the daemon's own
// text of a control error, and a terminal inventory with a shell, an editor, a blank title and a
// program.
#pragma once

#include <string>

#include "korvo_client/error.h"

namespace korvo_client::control {

// The daemon's text of a control error; any other error says that it is not one.
inline std::string control_text(const Error& error) {
  const auto* control = error.get_if<error::Control>();
  return control == nullptr ? "not a control error: " + error.message() : control->text;
}

// A "terminal.backend.inventory" result: %1 at a shell prompt, %2 in an editor (its title
// padded), %5 with a blank title, %6 running a program.
inline constexpr const char* kInventory = R"({"terminals":[
    {"pane_id":"%1","terminal_title":"zsh"},
    {"pane_id":"%2","terminal_title":"  vim notes.md  "},
    {"pane_id":"%5","terminal_title":"   "},
    {"pane_id":"%6","terminal_title":"htop"}]})";

}  // namespace korvo_client::control
