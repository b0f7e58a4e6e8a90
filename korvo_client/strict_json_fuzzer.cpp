// korvo_client/strict_json_fuzzer.cpp — libFuzzer target for the strict JSON reader, which reads
// control requests from other processes and files the user can edit. Any input must give a value
// or a positioned error; a parsed string must quote and parse back to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo_client/strict_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvo_client::strict_json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = parse(text);
  if (!value) {
    (void)value.error().to_string();
    return 0;
  }
  (void)describe(*value);
  if (const auto* s = value->as_string()) {
    std::string quoted;
    append_quoted(quoted, *s);
    auto back = parse(quoted);
    if (!back || *back->as_string() != *s) __builtin_trap();
  }
  return 0;
}
