// korvo/gui/updater/internal/words.h — splitting a line into the words between its runs of
// Unicode white space, for the pin's lines and the daemon's version output.
#pragma once

#include <string_view>
#include <vector>

namespace korvo::gui::updater::internal {

// The words of `text` in order. A byte that begins no well-formed UTF-8 sequence counts as part
// of a word.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace korvo::gui::updater::internal
