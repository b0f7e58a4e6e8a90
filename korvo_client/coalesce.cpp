#include "korvo_client/coalesce.h"

#include <algorithm>
#include <utility>

#include "korvo_client/key_trace.h"

namespace korvo_client::coalesce {
namespace {

bool is_closed(const SessionEvent& event) {
  return std::holds_alternative<connection::Closed>(event);
}

void send_closed(const Sender<SessionEvent>& to_coalescer, const error::ProtocolError& failure) {
  to_coalescer.send(connection::Closed{failure.message()});
}

}  // namespace

void read_frames(framing::FrameReader& frames, std::uint32_t version,
                 std::atomic<bool>& more_pending, const Sender<SessionEvent>& to_coalescer) {
  for (;;) {
    // The hint goes up only once bytes of the frame are here: a reader that raised it before
    // waiting on an idle socket made the coalescer hold every lone frame for its whole window.
    if (auto filled = frames.fill(); !filled) {
      more_pending.store(false, std::memory_order_release);
      send_closed(to_coalescer, filled.error());
      return;
    }
    more_pending.store(true, std::memory_order_release);
    auto message = frames.next(version);
    more_pending.store(message && frames.buffered(), std::memory_order_release);
    if (!message) {
      send_closed(to_coalescer, message.error());
      return;
    }
    key_trace::mark(key_trace::Stage::Read);
    if (!to_coalescer.send(std::move(*message))) return;
  }
}

std::vector<SessionEvent> gather_batch(SessionEvent first, BatchSource& source) {
  std::vector<SessionEvent> batch;
  batch.push_back(std::move(first));
  const auto deadline = source.now() + connection::kBatchWindow;
  while (!is_closed(batch.back())) {
    const auto now = source.now();
    const bool more = source.more_pending();
    if (now >= deadline) {
      // A frame already being read joins the batch, but a stalled one may not hold it back.
      if (more) {
        if (auto event = source.next_within(connection::kBatchWindow)) {
          batch.push_back(std::move(*event));
        }
      }
      break;
    }
    const auto wait = more ? deadline - now
                           : std::min<Clock::duration>(deadline - now, connection::kBatchIdleGap);
    auto event = source.next_within(wait);
    if (event) {
      batch.push_back(std::move(*event));
      continue;
    }
    if (event.error() == channel::ChannelError::Disconnected || !source.more_pending()) break;
  }
  return batch;
}

}  // namespace korvo_client::coalesce
