// korvo/main.cpp — the korvo program: hands its arguments to the command line, with the windows
// as its GUI, and exits with its status.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "korvo/cli.h"
#include "korvo/gui/browser_web/lazy_web_view_host.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/web/lazy_page_layout.h"
#include "korvo/gui/window/shell/run.h"
#include "korvo_client/discovery.h"

int main(int argc, char** argv) {
  // The allocator gives each thread a heap of its own, up to eight per core, and a heap keeps
  // what was freed in it. The window parses a daemon's large replies on its worker threads: with
  // a heap each, what they had freed added up to gigabytes past what the replies held at once
  // (korvo_client/reply_budget.h). Four heaps, shared by every thread, keep it within the budget.
  // Set before any other thread allocates.
  ::mallopt(M_ARENA_MAX, 4);
  const std::vector<std::string> args(argv, argv + argc);
  return korvo::cli::entry(
      args, stdout, stderr,
      [](const korvo_client::ConnectTarget& target,
         bool menubar_only) -> std::expected<void, korvo::cli::Failure> {
        korvo::gui::LaunchTarget launch{target.session, std::nullopt};
        if (target.socket) launch.socket = target.socket->string();
        // Mermaid diagrams draw in a hidden page of the same engine as the browser tabs, which
        // the first page or diagram loads.
        korvo::gui::mermaid::set_diagram_layout(korvo::gui::mermaid::page_layout_on_first_use());
        const int status =
            korvo::gui::run(launch, menubar_only,
                            korvo::gui::browser_web::web_engine_host_on_first_use(
                                korvo_client::discovery::korvo_config_dir()));
        if (status == 0) return {};
        return std::unexpected(korvo::cli::Failure{{"the window ended with status " +
                                                    std::to_string(status)}});
      });
}
