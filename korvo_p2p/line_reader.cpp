// korvo_p2p/line_reader.cpp — the line splitter over a receive stream. The buffer never holds
// more than one line's limit plus one chunk, and a line feed is searched for only in bytes not
// searched before, so a long line costs one pass.
#include "korvo_p2p/line_reader.h"

#include <cstring>

namespace korvo_p2p {

LineReader::LineReader(RecvStream& stream, LineReaderLimits limits)
    : stream_(stream), limits_{limits.max_line, limits.chunk == 0 ? 1 : limits.chunk} {}

std::expected<std::optional<std::string>, Error> LineReader::next(
    std::optional<std::chrono::steady_clock::duration> read_wait) {
  const auto too_long = [&] {
    too_long_ = true;
    return std::unexpected(Error::TooLong{limits_.max_line});
  };
  while (true) {
    if (too_long_) return std::unexpected(Error::TooLong{limits_.max_line});
    const std::uint8_t* begin = buffer_.data() + start_;
    const std::size_t pending = buffered();
    const void* feed =
        pending > scanned_ ? std::memchr(begin + scanned_, '\n', pending - scanned_) : nullptr;
    if (feed) {
      const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(feed) - begin);
      if (length > limits_.max_line) return too_long();
      std::string line(reinterpret_cast<const char*>(begin), length);
      start_ += length + 1;
      scanned_ = 0;
      return line;
    }
    scanned_ = pending;
    if (ended_) return std::nullopt;
    if (pending > limits_.max_line) return too_long();

    // Move the unconsumed bytes to the front before growing, so the buffer stays bounded.
    if (start_ > 0) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
      start_ = 0;
    }
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + limits_.chunk);
    Deadline deadline;
    if (read_wait) deadline = std::chrono::steady_clock::now() + *read_wait;
    auto n = stream_.read_some(std::span(buffer_.data() + old_size, limits_.chunk), deadline);
    buffer_.resize(old_size + (n ? *n : 0));
    if (!n) return std::unexpected(n.error());
    if (*n == 0) ended_ = true;
  }
}

}  // namespace korvo_p2p
