// korvo/gui/updater/internal/pin_text.h — the text of the dasko.pin compiled into this program.
// The build links one of two definitions: the release's pin, or the test pin that names the
// fixture release of the tests (see CMakeLists.txt).
#pragma once

#include <string_view>

namespace korvo::gui::updater::internal {

std::string_view builtin_pin_text();

}  // namespace korvo::gui::updater::internal
