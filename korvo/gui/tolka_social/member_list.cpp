/*
 * Joins the names of the missed members into one notice and ignores their errors: Ann and Bob give
 * "Not delivered to Ann, Bob."
 */
#include "korvo/gui/tolka_social/member_list.h"

#include <fmt/format.h>

namespace korvo::gui::tolka_social {

std::optional<std::string> member_list_text(
    const std::vector<std::pair<std::string, korvo_client::tolka::TolkaError>>& missed) {
  if (missed.empty()) return std::nullopt;
  std::string names;
  for (const auto& [name, error] : missed) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return fmt::format("Not delivered to {}.", names);
}

}  // namespace korvo::gui::tolka_social
