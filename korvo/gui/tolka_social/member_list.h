// korvo/gui/tolka_social/member_list.h — the notice for the members a channel line or member
// change did not reach.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/tolka/tolka_error.h"

namespace korvo::gui::tolka_social {

// None for nobody missed, else "Not delivered to {}." with the names joined by ", ".
std::optional<std::string> member_list_text(
    const std::vector<std::pair<std::string, korvo_client::tolka::TolkaError>>& missed);

}  // namespace korvo::gui::tolka_social
