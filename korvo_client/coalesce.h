// korvo_client/coalesce.h — how a session connection's reader and coalescer hand frames on: the
// reader decodes frames and says whether bytes of a further one are already in hand ("more
// pending"); the coalescer groups what the reader sends into batches, so that a burst of frames
// wakes the window once while a lone frame goes on after a short silence. Both run on their own
// threads (connection.cpp); the batching reads its clock and queue through BatchSource, so that
// tests drive it on a clock of their own.
//   coalesce::read_frames(frames, version, more_pending, to_coalescer);   // "korvo-reader"
//   auto batch = coalesce::gather_batch(std::move(first), source);        // "korvo-coalesce"
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <vector>

#include "korvo_client/channel.h"
#include "korvo_client/connection.h"
#include "korvo_client/framing.h"

namespace korvo_client::coalesce {

using Clock = std::chrono::steady_clock;
using connection::SessionEvent;

// Reads and decodes frames until the stream fails or the coalescer has gone, sending each
// message to `to_coalescer`, and a Closed event with the failure's text when reading fails.
// `more_pending` is true only while bytes of a next frame are in hand (buffered, or arriving in
// the read under way), never while the reader waits on an idle socket.
void read_frames(framing::FrameReader& frames, std::uint32_t version,
                 std::atomic<bool>& more_pending, const Sender<SessionEvent>& to_coalescer);

// What a batch is gathered from: the reader's queue, its hint, and the clock.
class BatchSource {
 public:
  virtual ~BatchSource() = default;
  virtual Clock::time_point now() const = 0;
  // The next event from the reader, waiting at most `wait`: Timeout when none came in time,
  // Disconnected when the reader is gone and nothing is queued.
  virtual std::expected<SessionEvent, channel::ChannelError> next_within(Clock::duration wait) = 0;
  // The reader's "more pending" hint.
  virtual bool more_pending() const = 0;
};

// The batch that `first` opens: the events that follow within kBatchWindow of it, closed early
// after kBatchIdleGap of silence once the reader holds nothing more, at once after Closed. At the
// window's end a frame the reader is still reading joins, if it comes within another window.
std::vector<SessionEvent> gather_batch(SessionEvent first, BatchSource& source);

}  // namespace korvo_client::coalesce
