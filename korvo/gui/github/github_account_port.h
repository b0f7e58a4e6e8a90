// korvo/gui/github/github_account_port.h — the GithubAccount port on the client library's
// GitHub account (korvo_client/github/account.h) of the configuration directory, whose answers
// are cached in korvo.db. The application puts it in place of the inert one.
//   ports.github = github_account_port(korvo_client::discovery::korvo_config_dir());
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::github {

// The account in the records the window shows: probe gives the login or the advice for gh's
// state (with whether gh is missing); repos and repo_summary map the client's summaries onto
// the sidebar's RepoSummary; repo_pulls and repo_issues give the items of the client's lists.
std::shared_ptr<GithubAccount> github_account_port(const std::filesystem::path& config_dir);

}  // namespace korvo::gui::github
