// korvo/gui/github/github_window_state.h — whether the GitHub page is open.
#pragma once

namespace korvo::gui::github {

struct GithubWindow {
  bool open = false;
};

}  // namespace korvo::gui::github
