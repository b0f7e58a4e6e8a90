// korvo_client/github/internal/slug_check.h — the refusal the account's queries give a repository
// name that valid_slug() turns down, shared by the list and the detail queries.
#pragma once

#include <string>
#include <string_view>

namespace korvo_client::github::internal {

// "`{repo}` is not a repository name."
std::string not_a_repository(std::string_view repo);

}  // namespace korvo_client::github::internal
