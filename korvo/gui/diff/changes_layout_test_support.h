// korvo/gui/diff/changes_layout_test_support.h — the Changes list's width as korvo.db's ui_state
// document holds it, read for the tests of the list's size. Compiled once, in
// changes_layout_test_support.cpp, so that those tests do not include the JSON header.
//   EXPECT_EQ(stored_list_width(f.config_dir()), 640);
#pragma once

#include <filesystem>
#include <optional>

namespace korvo::gui::testing {

// The layout's diff_list_width (-1 when the layout has none); nullopt without a ui_state
// document or a layout object in it.
std::optional<double> stored_list_width(const std::filesystem::path& dir);

}  // namespace korvo::gui::testing
