// korvo/gui/appearances/option_values.cpp — the slider value texts.
#include "korvo/gui/appearances/option_values.h"

#include <array>
#include <charconv>

namespace korvo::gui::appearances {
namespace {

std::string shortest(float value, const char* unit) {
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
  return std::string(buf.data(), end) + unit;
}

}  // namespace

std::string percent_text(float fraction) { return shortest(fraction * 100.0f, "%"); }

std::string pixels_text(float value) { return shortest(value, "px"); }

}  // namespace korvo::gui::appearances
