// testing/fake_dasko/test_support.h — small helpers shared by the fake daemon's two test files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo_testing::fake_dasko {

// The bytes of a list of byte values written as ints.

inline std::vector<std::uint8_t> bytes_of(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Row `row` of `frame` as text, blank cells as spaces, without trailing blanks.
inline std::string row_text(const korvo_protocol::frame::FrameData& frame, std::uint16_t row) {
  std::string out;
  for (std::uint16_t c = 0; c < frame.width; ++c) {
    const std::string_view symbol = frame.cells[std::size_t{row} * frame.width + c].symbol;
    out += symbol.empty() ? " " : symbol;
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

}  // namespace korvo_testing::fake_dasko
