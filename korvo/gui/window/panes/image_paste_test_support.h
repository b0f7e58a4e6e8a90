// korvo/gui/window/panes/image_paste_test_support.h — for the image paste tests: the text of the
// one Paste the fake daemon logged, and what /bin/sh makes of a typed text. Compiled once, in
// image_paste_test_support.cpp, which alone parses the logged JSON.
//   EXPECT_EQ(shell_words(pasted_text(f)), (std::vector<std::string>{"/a/one.png"}));
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/window/testing/attach_test_support.h"

namespace korvo::gui::testing {

// The text of the one Paste the fake daemon logged, as it was sent; "<N pastes>" otherwise.
std::string pasted_text(const AttachFixture& f);
// What /bin/sh makes of `typed`: one word per line.
std::vector<std::string> shell_words(const std::string& typed);

}  // namespace korvo::gui::testing
