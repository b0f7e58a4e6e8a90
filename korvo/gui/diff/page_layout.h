// korvo/gui/diff/page_layout.h — how the Changes view arranges itself at a width: the file list
// beside the body from 640 px up (its width kept between 180 px and the page less 360 px) or
// above it, and whether the body shows the old and new text side by side.
//   const auto arrangement = arrange_page(width, ui_size, stored_width, state.layout);
#pragma once

#include <optional>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

// From this width up the list stands beside the body.
inline constexpr float kSideBySideWidth = 640;
// Columns each half of the body must hold for Auto to split.
inline constexpr float kSplitColumns = 56;

struct PageArrangement {
  bool side_by_side = false;
  float list_width = 0;  // beside the body only; 0 when stacked
  bool split = false;
};

// The list's width beside the body: the stored one clamped to [180, max(width − 360, 180)], or
// S + 267 when none is stored.
float side_list_width(float width, float ui_size, std::optional<float> stored);

PageArrangement arrange_page(float width, float ui_size, std::optional<float> stored_width,
                             diff_model::DiffLayout layout);

}  // namespace korvo::gui::diff
