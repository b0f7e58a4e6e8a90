// korvo-text-probe — reads editing operations as JSON lines on standard input and prints the
// field's text, anchor and head after each (see korvo/gui/text_input/probe.h for the operations).
//   printf '%s\n' '{"op":"type","text":"ab"}' '{"op":"undo"}' | korvo-text-probe
#include <iostream>
#include <string>

#include "korvo/gui/text_input/probe.h"

int main() {
  korvo::gui::text_input::TextProbe probe;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    std::cout << probe.run(line) << '\n' << std::flush;
  }
  return 0;
}
