// korvo/gui/style/internal/brand_texts.h — the brand marks embedded at build time (the generated
// brand_texts.cpp, made from korvo/assets/brands by embed_icons.cmake), sorted by name, in the
// icon table's entry type.
#pragma once

#include <cstddef>

#include "korvo/gui/style/internal/icon_texts.h"

namespace korvo::gui::style::internal {

extern const IconText kBrandTexts[];
extern const std::size_t kBrandTextCount;

}  // namespace korvo::gui::style::internal
