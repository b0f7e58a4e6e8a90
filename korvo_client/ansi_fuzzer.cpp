// korvo_client/ansi_fuzzer.cpp — libFuzzer target for the ANSI parser, which reads screen text a
// daemon sends and commands print. Any bytes must give exactly the lines asked for, never a crash;
// no run is empty, no run carries a line end or a carriage return, and the runs together are
// never longer than the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "korvo_client/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes ask for the line count, so that both few and many lines are tried.
  const std::uint16_t line_count = static_cast<std::uint16_t>((data[0] << 8 | data[1]) % 512);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto lines = korvo_client::ansi::parse(text, line_count);
  if (lines.size() != line_count) __builtin_trap();
  std::size_t run_bytes = 0;
  for (const auto& line : lines) {
    for (const auto& run : line) {
      if (run.text.empty()) __builtin_trap();
      if (run.text.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
      run_bytes += run.text.size();
    }
  }
  if (run_bytes > text.size()) __builtin_trap();
  return 0;
}
