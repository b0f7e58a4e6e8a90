// korvo/gui/appearances/option_values.cpp — the slider value texts.
#include "korvo/gui/appearances/option_values.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korvo::gui::appearances {
namespace {

// A 32-bit value's error shows in its shortest form once it is scaled (0.15f × 100 is
// 15.000001f), so the text keeps three decimals: the preset 0.15 reads "15%", not "15.000001%".
std::string shortest(double value, const char* unit) {
  std::array<char, 32> buf{};
  const double rounded = std::round(value * 1000.0) / 1000.0;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), rounded).ptr;
  return std::string(buf.data(), end) + unit;
}

}  // namespace

std::string percent_text(float fraction) { return shortest(static_cast<double>(fraction) * 100.0, "%"); }

std::string pixels_text(float value) { return shortest(value, "px"); }

}  // namespace korvo::gui::appearances
