// korvo/settings_fuzzer.cpp — libFuzzer target for the settings.json reader: the file is the
// user's to edit and other programs write it too. Any text must give a record or the reader's
// error, never a crash; a record read must write a file that reads back, and writing that again
// must give the same text (one write may drop what does not survive, such as a float too large
// for its field, but no value may change on a second pass).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo/settings.h"

namespace {

using korvo::settings::parse_settings;
using korvo::settings::settings_json_text;

void check_written(const korvo::settings::Settings& settings, bool without_ui_state) {
  const std::string text = settings_json_text(settings, without_ui_state);
  auto again = parse_settings(text);
  if (!again) __builtin_trap();
  if (settings_json_text(*again, without_ui_state) != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto settings = parse_settings(text);
  if (!settings) return 0;
  check_written(*settings, false);
  check_written(*settings, true);
  return 0;
}
