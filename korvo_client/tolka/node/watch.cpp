// korvo_client/tolka/node/watch.cpp — reading a watch's lines. The line reader bounds each read
// and an unterminated line and tells the end; this file skips blank lines and reads each line as
// one JSON value.
#include "korvo_client/tolka/node/watch.h"

#include <string>
#include <string_view>
#include <utility>

#include "korvo_client/json_depth.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka::node {
namespace {

// Nothing but spaces, tabs, line feeds, form feeds and carriage returns.
bool blank(std::string_view line) { return line.find_first_not_of(" \t\n\f\r") == line.npos; }

}  // namespace

WatchStream::WatchStream(std::shared_ptr<const internal::NodeCore> node,
                         korvo_p2p::BiStream stream, korvo_p2p::LineReaderLimits limits)
    : node_(std::move(node)),
      stream_(std::move(stream)),
      lines_(std::make_unique<korvo_p2p::LineReader>(*stream_.recv, limits)) {}

WatchStream::WatchStream(WatchStream&&) noexcept = default;
WatchStream& WatchStream::operator=(WatchStream&& other) noexcept {
  if (this == &other) return *this;
  // The old reader, streams and node handle go in that order, as a destructor lets them go.
  WatchStream old(std::move(*this));
  node_ = std::move(other.node_);
  stream_ = std::move(other.stream_);
  lines_ = std::move(other.lines_);
  return *this;
}
WatchStream::~WatchStream() = default;

WatchNext WatchStream::next(std::chrono::steady_clock::duration wait) {
  while (true) {
    auto line = lines_->next(wait);
    if (!line) {
      const korvo_p2p::Error& error = line.error();
      if (error.is<korvo_p2p::Error::TimedOut>()) return NothingYet{};
      if (error.is<korvo_p2p::Error::TooLong>()) return CallError::unreadable();
      return CallError::unreachable(error.message());
    }
    if (!*line) return WatchEnd{};
    if (blank(**line)) continue;
    // A value that nests deeper than any reply could is refused before it is parsed: copying
    // or dropping it would recurse once per level.
    if (!nests_at_most(**line, wire::kDepthLimit)) return CallError::unreadable();
    Json value = parse_json_or_discarded(**line);
    if (value.is_discarded()) return CallError::unreadable();
    return value;
  }
}

}  // namespace korvo_client::tolka::node
