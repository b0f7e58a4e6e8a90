// korvo/gui/browser_web/web_engine_loader.h — Qt WebEngine on first use. The program starts
// without it: the engine's libraries, and the OpenGL context its views share with the window,
// cost a window's start-up about half its time and half its memory, and a first frame needs
// neither. The first web page or diagram loads the web engine module beside the
// program (web_engine_module.h), after making the shared OpenGL context the engine expects. UI
// thread.
//   auto module = load_web_engine();
//   if (module) host = (*module)->web_view_host(config_dir);
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "korvo/gui/browser_web/web_engine_module.h"

namespace korvo::gui::browser_web {

// Where the module sits for the program at `program`: lib/korvo/ beside the program's folder, as
// the build and an install lay it out.
std::filesystem::path web_engine_module_path(const std::filesystem::path& program);

// The module, loaded at the first call; every later call gives the first one's answer. The error
// names the module and why it could not be loaded, and is logged once.
std::expected<const WebEngineModule*, std::string> load_web_engine();

}  // namespace korvo::gui::browser_web
