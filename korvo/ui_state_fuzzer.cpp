// korvo/ui_state_fuzzer.cpp — libFuzzer target for the reader of the "ui_state" document of
// korvo.db, which older and newer versions of the program write and which a damaged database
// hands back as it is. Any body must give a state or the reader's error, never a crash; a state
// read must write a body that reads back, and writing that again must give the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo/ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvo::settings::read_ui_state;
  using korvo::settings::write_ui_state;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto state = read_ui_state(body);
  if (!state) return 0;
  const std::string written = write_ui_state(*state);
  auto again = read_ui_state(written);
  if (!again || write_ui_state(*again) != written) __builtin_trap();
  return 0;
}
