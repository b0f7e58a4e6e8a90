// korvo/gui/browser_web/page_scripts.h — the page scripts the program carries, compiled in from
// korvo/gui/browser_web/scripts/*.js. Tabs that agents may use get the agent page script at the
// creation of each document, after the page channel's shim.
//   settings.agent_script = std::string(agent_page_script());
#pragma once

#include <string_view>

namespace korvo::gui::browser_web {

// Streams console, errors and requests to the window, reports the person's touches, and defines
// window.__korvo: run(id, name, args), eval(id, fn) and cursor(show).
std::string_view agent_page_script();

}  // namespace korvo::gui::browser_web
