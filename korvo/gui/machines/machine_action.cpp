// korvo/gui/machines/machine_action.cpp — a result's text and its effect on the section's prompts.
#include "korvo/gui/machines/machine_action.h"

namespace korvo::gui::machines {
namespace {

std::string or_else(const std::string& text, const char* fallback) {
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

std::string MachineActionResult::message() const {
  if (const auto* failed = std::get_if<Failed>(&value)) {
    return or_else(failed->message, "The command failed.");
  }
  return std::visit([](const auto& r) { return or_else(r.message, "Done."); }, value);
}

void MachinePrompts::apply(const MachineActionResult& result) {
  using R = MachineActionResult;
  if (std::holds_alternative<R::Done>(result.value)) {
    *this = MachinePrompts{};
  } else if (const auto* restart = std::get_if<R::NeedsRestart>(&result.value)) {
    restart_offer = restart->machine;
    upgrade_offer.reset();
    stop_confirm.reset();
  } else if (const auto* upgrade = std::get_if<R::NeedsUpgrade>(&result.value)) {
    upgrade_offer = upgrade->machine;
    stop_confirm.reset();
  }
}

}  // namespace korvo::gui::machines
