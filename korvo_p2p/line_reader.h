// korvo_p2p/line_reader.h — newline-separated values from a receive stream (a watch's JSON
// lines), read in bounded chunks, with a bound on an unterminated line so that a peer that never
// sends a line feed cannot make us buffer without end.
//   LineReader lines(*bi.recv, {.max_line = 16 << 20});
//   auto line = lines.next(std::chrono::seconds(5));
//   if (line && !*line) { /* the peer finished */ }
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_p2p/error.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {

struct LineReaderLimits {
  // The longest line accepted, without its line feed; a longer one is refused for good.
  std::size_t max_line = 16u << 20;
  // The most one read asks of the stream.
  std::size_t chunk = 64u << 10;
};

class LineReader {
 public:
  // Reads `stream`, which must outlive the reader.
  explicit LineReader(RecvStream& stream, LineReaderLimits limits = {});

  // The next line, without its line feed (a carriage return before it stays; blank lines are
  // returned as they are, for the caller to skip). nullopt once the peer finished and no whole
  // line is left: unterminated bytes at the end are dropped, and every later call gives the end
  // again. `read_wait` bounds each single read, not the whole call (none: wait as long as the
  // stream lives); when it passes the error is `TimedOut` and what was read stays buffered for
  // the next call. A line longer than `max_line` is `TooLong`, and so is every call after it
  // (the buffer is not cleared). A stream error is passed through.
  std::expected<std::optional<std::string>, Error> next(
      std::optional<std::chrono::steady_clock::duration> read_wait = {});

  // Bytes received but not yet returned as a line.
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  RecvStream& stream_;
  const LineReaderLimits limits_;
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;    // where the unconsumed bytes begin in buffer_
  std::size_t scanned_ = 0;  // bytes after start_ known to hold no line feed
  bool ended_ = false;
  bool too_long_ = false;
};

}  // namespace korvo_p2p
