// korvo/gui/browser_web/web_engine_module.h — what the web engine module gives the program: the
// browser tabs' web-view host and the Mermaid renderer's hidden page, both on Qt WebEngine. The
// module (korvo-web-engine.so, beside the program in lib/korvo/) links Qt WebEngine; the program
// does not, and loads the module with its first web page or diagram (web_engine_loader.h). The
// module's code calls into the program's own libraries, which the program exports to it.
//   const WebEngineModule* m = korvo_web_engine_module();   // after dlopen, through dlsym
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace korvo::gui::browser {
class WebViewHost;
}
namespace korvo::gui::mermaid {
class DiagramLayout;
}

namespace korvo::gui::browser_web {

struct WebEngineModule {
  // web_engine_host.h's host; the person's tabs keep their profile under `config_dir`.
  std::shared_ptr<browser::WebViewHost> (*web_view_host)(std::filesystem::path config_dir);
  // page_layout.h's renderer, its requests waiting at most `wait`.
  std::shared_ptr<mermaid::DiagramLayout> (*diagram_layout)(std::chrono::milliseconds wait);
};

// The name the loader looks the module's entry up by.
inline constexpr const char* kWebEngineEntry = "korvo_web_engine_module";

}  // namespace korvo::gui::browser_web

// The module's one entry, by an unmangled name.
extern "C" const korvo::gui::browser_web::WebEngineModule* korvo_web_engine_module();
