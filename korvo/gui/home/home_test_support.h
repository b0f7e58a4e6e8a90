// korvo/gui/home/home_test_support.h — small builders that the home composer's tests share: a
// workspace record of the daemon and a key press as the window's key listener receives it.
#pragma once

#include <string>
#include <utility>

#include "korvo_client/messages.h"
#include "korvo_ui/events.h"

namespace korvo::gui::testing {

inline korvo_client::ShellWorkspace home_workspace(std::string name, std::string cwd,
                                                   bool nested = false) {
  korvo_client::ShellWorkspace w;
  w.id = name;
  w.name = std::move(name);
  w.cwd = std::move(cwd);
  w.nested = nested;
  return w;
}

inline korvo_ui::KeyDownEvent home_key(std::string name, std::string typed = "",
                                       bool control = false, bool shift = false) {
  korvo_ui::KeyDownEvent e;
  e.keystroke.key = std::move(name);
  e.keystroke.modifiers.control = control;
  e.keystroke.modifiers.shift = shift;
  e.text = std::move(typed);
  return e;
}

}  // namespace korvo::gui::testing
