// korvo/gui/style/internal/icon_texts.h — the icon texts embedded at build time (the generated
// icon_texts.cpp, made from korvo/assets/icons by embed_icons.cmake), sorted by name.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvo::gui::style::internal {

struct IconText {
  std::string_view name;
  std::string_view svg;
};

extern const IconText kIconTexts[];
extern const std::size_t kIconTextCount;

}  // namespace korvo::gui::style::internal
