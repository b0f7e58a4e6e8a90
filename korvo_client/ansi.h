// korvo_client/ansi.h — turns terminal text with ANSI escape sequences (one line per screen row,
// colours and attributes as SGR sequences) into lines of styled runs. It understands line ends,
// carriage returns and SGR; every other ESC '[' sequence is dropped.
//   for (const auto& line : korvo_client::ansi::parse(screen_text, rows)) print(line);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvo_client::ansi {

// The terminal's own colour.
struct Default {
  friend bool operator==(const Default&, const Default&) = default;
};
// A palette entry: 0–7 normal, 8–15 bright, 16–255 the extended palette.
struct Indexed {
  std::uint8_t index = 0;
  friend bool operator==(const Indexed&, const Indexed&) = default;
};
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using AnsiColor = std::variant<Default, Indexed, Rgb>;

struct TextStyle {
  AnsiColor fg;
  AnsiColor bg;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool reverse = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledRun {
  std::string text;  // UTF-8, never empty
  TextStyle style;
  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

using Line = std::vector<StyledRun>;

// Exactly `line_count` lines of `text`: lines past it are dropped, missing ones are empty. The
// style carries over from one line to the next. Never fails; bytes that are not valid UTF-8 are
// passed through as they stand.
std::vector<Line> parse(std::string_view text, std::uint16_t line_count);

}  // namespace korvo_client::ansi
