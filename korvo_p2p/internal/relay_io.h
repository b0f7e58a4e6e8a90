// korvo_p2p/internal/relay_io.h — what the relay's client and server coroutines share.
#pragma once

#include <cstddef>

#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>

namespace korvo_p2p::internal {

// Awaited socket and timer operations hand back their error as a value instead of throwing.
inline constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);

// Frames a writer takes from its queue for one write call: enough to amortise the system call,
// few enough that the queue bound still means something.
inline constexpr std::size_t kWriteBatch = 32;

// What one read from a link asks for: room for a few hundred datagram frames, so that a fast
// stream costs a system call per batch and the batch is answered in one go.
inline constexpr std::size_t kReadSize = 256 * 1024;

}  // namespace korvo_p2p::internal
