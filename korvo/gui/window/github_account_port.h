// korvo/gui/window/github_account_port.h — the GithubAccount port on the client library's
// GitHub account (korvo_client/github/account.h) of the configuration directory, whose answers
// are cached in korvo.db. The application puts it in place of the inert one.
//   ports.github = github_account_port(korvo_client::discovery::korvo_config_dir());
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/window/ports.h"

namespace korvo::gui {

// probe: the login as a JSON string, or the advice of gh's state. repos: {"items": the
// repositories in their stored form, "notice": why a saved list was given or null,
// "fetched_at": Unix seconds}, or the error text.
std::shared_ptr<GithubAccount> github_account_port(const std::filesystem::path& config_dir);

}  // namespace korvo::gui
