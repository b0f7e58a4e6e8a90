// korvo_client/tolka/node/watch.h — one open watch: a stream on which a peer sends JSON values,
// one a line, for as long as it likes. The holder reads it with `next`, one value at a time,
// each read waiting at most as long as the holder says; the stream keeps the node running.
//   auto watch = node.watch(peer, "chat.watch", params);
//   auto next = watch->next(std::chrono::seconds(5));
//   if (auto* value = std::get_if<Json>(&next)) show(*value);
#pragma once

#include <chrono>
#include <memory>
#include <variant>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/call_error.h"
#include "korvo_p2p/line_reader.h"
#include "korvo_p2p/transport.h"

namespace korvo_client::tolka::node {

namespace internal {
struct NodeCore;
}

// The wait passed without a complete line; what was read so far stays for the next call.
struct NothingYet {
  friend bool operator==(NothingYet, NothingYet) = default;
};
// The peer finished the stream and no complete line is left.
struct WatchEnd {
  friend bool operator==(WatchEnd, WatchEnd) = default;
};

using WatchNext = std::variant<Json, NothingYet, WatchEnd, CallError>;

class WatchStream {
 public:
  WatchStream(WatchStream&&) noexcept;
  WatchStream& operator=(WatchStream&&) noexcept;
  ~WatchStream();

  // The next value. Blank lines are skipped. A line that is not JSON (or nests too deep) is
  // `Unreadable`, and the line after it is read by the next call. More than the node's longest
  // line without a line feed is `Unreadable`, now and on every later call. After the end has
  // been returned once, every call returns it again; unterminated bytes at the end are dropped.
  // `wait` bounds each single read, so a call that keeps receiving parts of a line lasts longer.
  // A stream failure is `Unreachable` with the layer's text. Blocks only its caller; one thread
  // at a time.
  WatchNext next(std::chrono::steady_clock::duration wait);

 private:
  friend class Node;
  WatchStream(std::shared_ptr<const internal::NodeCore> node, korvo_p2p::BiStream stream,
              korvo_p2p::LineReaderLimits limits);

  std::shared_ptr<const internal::NodeCore> node_;  // declared first, so released last
  korvo_p2p::BiStream stream_;
  std::unique_ptr<korvo_p2p::LineReader> lines_;  // reads *stream_.recv
};

}  // namespace korvo_client::tolka::node
