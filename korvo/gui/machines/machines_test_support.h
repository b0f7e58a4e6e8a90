// korvo/gui/machines/machines_test_support.h — how the machine actions' tests print a result when
// a comparison fails: its kind, machine and text, where GoogleTest would dump the bytes.
#pragma once

#include <ostream>
#include <variant>

#include "korvo/gui/machines/machine_action.h"

namespace korvo::gui::machines {

inline void PrintTo(const MachineActionResult& result, std::ostream* os) {
  using R = MachineActionResult;
  if (const auto* done = std::get_if<R::Done>(&result.value)) {
    *os << "Done{" << done->message << "}";
  } else if (const auto* restart = std::get_if<R::NeedsRestart>(&result.value)) {
    *os << "NeedsRestart{" << restart->machine << ", " << restart->message << "}";
  } else if (const auto* upgrade = std::get_if<R::NeedsUpgrade>(&result.value)) {
    *os << "NeedsUpgrade{" << upgrade->machine << ", " << upgrade->message << "}";
  } else {
    *os << "Failed{" << std::get<R::Failed>(result.value).message << "}";
  }
}

}  // namespace korvo::gui::machines
