// korvo/gui/github/github_view_inputs.h — what the GitHub page's renders read of the window, and
// the commands their buttons, tabs and rows hand back. The renders never see the window: it fills
// the inputs each frame and runs the commands (github_window.cpp), so the page can be drawn from a
// page record a test owns.
//   GithubInputs in{look, markdown, page, account, pinned, ...};  main.child(render_github(in));
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/github/github_blocks.h"
#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github_repos.h"
#include "korvo_ui/events.h"

namespace korvo::gui::markdown {
struct MarkdownLook;
}  // namespace korvo::gui::markdown

namespace korvo::gui::github {

// The header: Back, the pin toggle of the repository on show (also each list row's pin chip),
// Refresh, Copy Link and Open on GitHub.
struct BackPressed {};
struct PinPressed {
  std::string repo;
};
struct RefreshPressed {};
struct CopyLinkPressed {};
struct OpenLinkPressed {};
// A repository's tab; Try Again on a detail that failed to load.
struct TabChosen {
  GithubTab tab;
};
struct RetryPressed {};
// A row of the repository list or of a tab's issues and pull requests opens its page; a workflow
// run's row opens its web page.
struct RouteOpened {
  GithubNav route;
};
struct RunOpened {
  std::string url;
};

using GithubCommand =
    std::variant<BackPressed, PinPressed, RefreshPressed, CopyLinkPressed, OpenLinkPressed,
                 TabChosen, RetryPressed, RouteOpened, RunOpened>;
// Runs a command on the UI thread.
using GithubCommandSink = std::function<void(GithubCommand, korvo_ui::EventContext&)>;

struct GithubInputs {
  GithubLook look;
  const markdown::MarkdownLook& markdown;  // the descriptions' and comments' look
  const GithubPage& page;                  // the stack, the tabs' lists and the shown detail
  const GithubState& account;              // the repositories, the login, whether they loaded
  const std::vector<std::string>& pinned;  // the pinned repositories
  // The area the page is given.
  float width = 0;
  float height = 0;
  GithubCommandSink on;
};

// A click that hands `command` back.
inline auto on_press(const GithubInputs& in, GithubCommand command) {
  return [on = in.on, command = std::move(command)](
             const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) { on(command, ecx); };
}

}  // namespace korvo::gui::github
