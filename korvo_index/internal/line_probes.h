// korvo_index/internal/line_probes.h — one pass over a line's raw bytes in the read buffer that
// finds where the line ends, answers the line probes of the local sniffing (scan.h) and tells
// whether the line is ASCII. Each probe holds the two bytes `":` (the end of a JSON key) at a
// fixed place, after a key that ends in "e", so the pass looks for those three bytes alone,
// thirty-two places at a time, and tests only where they occur: the same answers as a substring
// search per probe.
//   const LineScan line = scan_line(block);
//   if (line.ended && line.probes.usage) read_usage(block.substr(0, line.length - 1));
#pragma once

#include <cstddef>
#include <string_view>

namespace korvo_index::internal {

struct LineProbes {
  bool usage = false;  // `"usage":`
  bool head = false;   // `"type":"user"`, `"type":"session"` or `"role":"user"`
  bool ai_title = false;
  bool custom_title = false;
  bool session_info = false;

  friend bool operator==(const LineProbes&, const LineProbes&) = default;
};

struct LineScan {
  std::size_t length = 0;  // up to and including the first "\n", else all of the text
  bool ended = false;      // the text held a "\n"
  // Of the line without its "\n", or of all of the text when it held none.
  LineProbes probes;
  bool ascii = true;  // every byte below 0x80
};

// The line at the start of `text`.
LineScan scan_line(std::string_view text);

}  // namespace korvo_index::internal
