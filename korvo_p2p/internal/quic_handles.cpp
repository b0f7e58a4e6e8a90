/*
 * Blocking stream and connection handles that work on state shared with the connection's strand. A
 * call takes the shared mutex, checks or changes the state, waits on a condition variable if it
 * must, and hands work over by queuing a StreamOp through `push`, which asks the link to drain the
 * queue. Received bytes enter a stream through `append_received` and leave through the reads.
 * `push` relies on its caller holding the mutex, while `wake_all` and `make_bi_stream` lock it
 * themselves and must be called without it.
 */
#include "korvo_p2p/internal/quic_handles.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace korvo_p2p::internal {
namespace {

using Lock = std::unique_lock<std::mutex>;

// Waits for `ready` until the deadline; false when the deadline came first.
template <class Pred>
bool wait(std::condition_variable& cv, Lock& lock, const Deadline& deadline, Pred ready) {
  // No deadline means waiting for as long as it takes. With one, the predicate is tested once more
  // at expiry, so a condition met at the last moment still counts as ready.
  if (!deadline) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_until(lock, *deadline, ready);
}

Error closed_error(const CloseReason& reason) { return Error(Error::Closed{reason}); }

// The writing half of a stream. `finished` and `reset_local` record how this side ended it;
// `stopped`, `unacked` and `all_acked` tell what became of the data at the other end.
class QuicSendStream final : public SendStream {
 public:
  QuicSendStream(std::shared_ptr<ConnShared> shared, std::shared_ptr<ConnLink> link,
                 std::int64_t id, std::shared_ptr<StreamState> state)
      : shared_(std::move(shared)), link_(std::move(link)), id_(id), st_(std::move(state)) {}

  ~QuicSendStream() override {
    Lock lock(shared_->mu);
    // A dropped writer ends its side cleanly: what it wrote still arrives.
    if (!st_->finished && !st_->reset_local && !st_->stopped && !shared_->closed) {
      st_->finished = true;
      shared_->push(*link_, StreamOp::Kind::Finish, id_);
    }
    // The count drops before the Check is queued, under the same lock, so whoever handles that
    // Check sees this half gone.
    --st_->halves;
    shared_->push(*link_, StreamOp::Kind::Check, id_);
  }

  std::expected<void, Error> write_all(std::span<const std::uint8_t> bytes,
                                       Deadline deadline) override {
    // The bytes are copied into queued operations, so the caller may reuse its buffer on return.
    // Success means queued, not delivered. Chunks queued before an error or a timeout stay queued.
    Lock lock(shared_->mu);
    std::size_t done = 0;
    // The body runs at least once, so an empty write still reports a stopped, closed or finished
    // stream.
    do {
      bool ready = wait(st_->cv, lock, deadline, [&] {
        return shared_->closed || st_->stopped || st_->unacked < kSendBuffer;
      });
      // Tested before `ready`, because a stop or a close also satisfies the wait.
      if (auto e = failure()) return std::unexpected(*e);
      if (!ready) return std::unexpected(Error::TimedOut{"writing to the stream"});
      // Looked at on each pass, since waiting releases the lock and another thread may call
      // `finish` or `reset` meanwhile.
      if (st_->finished || st_->reset_local) {
        return std::unexpected(Error::invalid("the stream is already finished"));
      }
      // The wait guarantees `unacked` is below `kSendBuffer` here, so the subtraction cannot wrap.
      // With 10 bytes of room, a 25-byte write queues at most 10 and then waits for
      // acknowledgements.
      std::size_t n = std::min<std::uint64_t>(
          {bytes.size() - done, kSendBuffer - st_->unacked, std::uint64_t{kSendChunk}});
      if (n == 0) break;  // an empty write
      st_->unacked += n;
      shared_->push(*link_, StreamOp::Kind::Send, id_, 0,
                    std::vector<std::uint8_t>(bytes.begin() + done, bytes.begin() + done + n));
      done += n;
    } while (done < bytes.size());
    return {};
  }

  // Repeating the call is harmless, and so is calling it after `reset`: no second Finish is
  // queued. A stop by the peer or a closed connection is reported first, even on a stream already
  // finished.
  std::expected<void, Error> finish() override {
    Lock lock(shared_->mu);
    if (auto e = failure()) return std::unexpected(*e);
    if (st_->finished || st_->reset_local) return {};
    st_->finished = true;
    shared_->push(*link_, StreamOp::Kind::Finish, id_);
    return {};
  }

  std::expected<std::optional<std::uint64_t>, Error> stopped(Deadline deadline) override {
    Lock lock(shared_->mu);
    bool ready = wait(st_->cv, lock, deadline,
                      [&] { return st_->stopped || st_->all_acked || shared_->closed; });
    // The order decides which outcome wins: a stop code first, then full acknowledgement (no
    // code), then the close. A stream that was fully acknowledged before the connection closed
    // therefore still reports success.
    if (st_->stopped) return st_->stopped;
    if (st_->all_acked) return std::nullopt;
    if (shared_->closed) return std::unexpected(closed_error(*shared_->closed));
    (void)ready;
    return std::unexpected(Error::TimedOut{"waiting for the stream to be read"});
  }

  void reset(std::uint64_t code) override {
    Lock lock(shared_->mu);
    // `finished` is not among these conditions: a finished stream can still be reset while some of
    // its data is unacknowledged.
    if (st_->reset_local || st_->all_acked || shared_->closed) return;
    st_->reset_local = true;
    shared_->push(*link_, StreamOp::Kind::Reset, id_, code);
  }

 private:
  // The reason a write cannot go on, if there is one. Called with the lock held.
  std::optional<Error> failure() const {
    // The stop comes first, so that its code is not hidden by a later close of the connection.
    if (st_->stopped) return Error(Error::Reset{*st_->stopped});
    if (shared_->closed) return closed_error(*shared_->closed);
    return std::nullopt;
  }

  std::shared_ptr<ConnShared> shared_;
  std::shared_ptr<ConnLink> link_;
  std::int64_t id_;
  std::shared_ptr<StreamState> st_;
};

// The reading half of a stream. `recv` holds the received pieces in order and `recv_pos` is how
// far into the front piece the reader has got; it returns to 0 whenever that piece is removed.
// `recv_over` means this side is done reading.
class QuicRecvStream final : public RecvStream {
 public:
  QuicRecvStream(std::shared_ptr<ConnShared> shared, std::shared_ptr<ConnLink> link,
                 std::int64_t id, std::shared_ptr<StreamState> state)
      : shared_(std::move(shared)), link_(std::move(link)), id_(id), st_(std::move(state)) {}

  ~QuicRecvStream() override {
    Lock lock(shared_->mu);
    if (!st_->recv_over) stop_locked(0);
    --st_->halves;
    shared_->push(*link_, StreamOp::Kind::Check, id_);
  }

  std::expected<std::size_t, Error> read_some(std::span<std::uint8_t> out,
                                              Deadline deadline) override {
    Lock lock(shared_->mu);
    if (auto e = wait_readable(lock, deadline)) return std::unexpected(*e);
    // `wait_readable` gave no error and there are no bytes, so the peer's end has been reached.
    if (st_->recv.empty()) {
      end_of_stream();
      return 0;
    }
    std::size_t n = 0;
    // Example: with pieces of 5 and 4 bytes, `recv_pos` 2 and room for 6, the first pass takes 3
    // bytes and removes the front piece; the second takes 3 more and leaves `recv_pos` at 3.
    while (n < out.size() && !st_->recv.empty()) {
      auto& front = st_->recv.front();
      std::size_t take = std::min(out.size() - n, front.size() - st_->recv_pos);
      std::memcpy(out.data() + n, front.data() + st_->recv_pos, take);
      n += take;
      st_->recv_pos += take;
      if (st_->recv_pos == front.size()) {
        st_->recv.pop_front();
        st_->recv_pos = 0;
      }
    }
    shared_->push(*link_, StreamOp::Kind::Consumed, id_, n);
    return n;
  }

  // Collects until the peer's end of stream. Exactly `limit` bytes are accepted: with a limit of
  // 10 and 6 bytes collected, a piece of 4 fits and one of 5 gives TooLong, which stops the stream
  // and returns none of the data.
  std::expected<std::vector<std::uint8_t>, Error> read_to_end(std::size_t limit,
                                                              Deadline deadline) override {
    Lock lock(shared_->mu);
    std::vector<std::uint8_t> all;
    while (true) {
      if (auto e = wait_readable(lock, deadline)) return std::unexpected(*e);
      if (st_->recv.empty()) {
        end_of_stream();
        return all;
      }
      std::uint64_t n = 0;
      while (!st_->recv.empty()) {
        auto& front = st_->recv.front();
        std::size_t take = front.size() - st_->recv_pos;
        if (all.size() + take > limit) {
          stop_locked(0);
          return std::unexpected(Error::TooLong{limit});
        }
        all.insert(all.end(), front.begin() + static_cast<std::ptrdiff_t>(st_->recv_pos),
                   front.end());
        n += take;
        st_->recv.pop_front();
        st_->recv_pos = 0;
      }
      shared_->push(*link_, StreamOp::Kind::Consumed, id_, n);
    }
  }

  void stop(std::uint64_t code) override {
    Lock lock(shared_->mu);
    if (!st_->recv_over) stop_locked(code);
  }

 private:
  // Waits until there are bytes, the end, or a reason to fail. Called with the lock held.
  std::optional<Error> wait_readable(Lock& lock, const Deadline& deadline) {
    bool ready = wait(st_->cv, lock, deadline, [&] {
      return !st_->recv.empty() || st_->fin || st_->reset || st_->recv_over || shared_->closed;
    });
    // A reset is reported even if bytes are still buffered. A closed connection is not: what had
    // arrived, or the end of the stream, is delivered first.
    if (st_->reset) return Error(Error::Reset{*st_->reset});
    if (!st_->recv.empty() || st_->fin) return std::nullopt;
    if (st_->recv_over) return Error::invalid("the stream was stopped");
    if (shared_->closed) return closed_error(*shared_->closed);
    (void)ready;
    return Error(Error::TimedOut{"reading from the stream"});
  }

  void end_of_stream() {
    // Further reads at the end return here, so Check is queued once. Setting `recv_over` also
    // keeps `stop` and the destructor from stopping a stream that was read to its end.
    if (st_->recv_over) return;
    st_->recv_over = true;
    shared_->push(*link_, StreamOp::Kind::Check, id_);
  }

  // Called with the lock held and `recv_over` not yet set.
  void stop_locked(std::uint64_t code) {
    st_->recv_over = true;
    std::uint64_t dropped = 0;
    for (const auto& chunk : st_->recv) dropped += chunk.size();
    // The part of the front piece already read is not counted again: pieces of 5 and 4 bytes with
    // `recv_pos` 2 give 9 - 2 = 7. With no pieces `recv_pos` is 0, so this cannot wrap.
    dropped -= st_->recv_pos;
    st_->recv.clear();
    st_->recv_pos = 0;
    // The discarded bytes still count against the connection's credit; give it back.
    if (dropped > 0) shared_->push(*link_, StreamOp::Kind::Consumed, id_, dropped);
    // Once the peer has ended or reset its side, or the connection is closed, there is nothing
    // left to ask it to stop.
    if (!st_->fin && !st_->reset && !shared_->closed) {
      shared_->push(*link_, StreamOp::Kind::Stop, id_, code);
    }
    shared_->push(*link_, StreamOp::Kind::Check, id_);
  }

  std::shared_ptr<ConnShared> shared_;
  std::shared_ptr<ConnLink> link_;
  std::int64_t id_;
  std::shared_ptr<StreamState> st_;
};

class QuicConnectionHandle final : public Connection {
 public:
  QuicConnectionHandle(std::shared_ptr<ConnShared> shared, std::shared_ptr<ConnLink> link)
      : shared_(std::move(shared)), link_(std::move(link)) {}

  // This and `alpn` read the shared state without the lock, so both fields must stay unchanged
  // while a handle exists.
  const EndpointId& remote_id() const override { return shared_->peer; }
  const std::string& alpn() const override { return shared_->alpn; }

  std::expected<BiStream, Error> open_bi(Deadline deadline) override {
    auto request = std::make_shared<OpenRequest>();
    {
      Lock lock(shared_->mu);
      if (shared_->closed) return std::unexpected(closed_error(*shared_->closed));
    }
    // A close arriving after the check above is not missed, as the wait below tests `closed` too.
    link_->open(request);
    Lock lock(shared_->mu);
    wait(shared_->cv, lock, deadline, [&] { return request->id || shared_->closed; });
    if (request->id) {
      // `make_bi_stream` takes the same non-recursive mutex, so it has to be released first.
      lock.unlock();
      return make_bi_stream(shared_, link_, *request->id);
    }
    // The request is shared and can outlive this call. The mark, set under the lock, shows that
    // nobody waits for its id any more.
    request->abandoned = true;
    if (shared_->closed) return std::unexpected(closed_error(*shared_->closed));
    return std::unexpected(Error::TimedOut{"opening a stream"});
  }

  std::expected<BiStream, Error> accept_bi(Deadline deadline) override {
    Lock lock(shared_->mu);
    wait(shared_->cv, lock, deadline,
         [&] { return !shared_->incoming.empty() || shared_->closed; });
    // Streams that arrived before a close are still handed out, oldest first; the close is
    // reported once the queue is empty.
    if (!shared_->incoming.empty()) {
      std::int64_t id = shared_->incoming.front();
      shared_->incoming.pop_front();
      lock.unlock();
      return make_bi_stream(shared_, link_, id);
    }
    if (shared_->closed) return std::unexpected(closed_error(*shared_->closed));
    return std::unexpected(Error::TimedOut{"accepting a stream"});
  }

  void close(std::uint64_t code, std::string_view reason) override {
    {
      Lock lock(shared_->mu);
      if (shared_->closed) return;
      // The first recorded reason stays, since a later call returns above. It is set before the
      // wake-up, so that woken calls find `closed` filled and do not go back to waiting.
      shared_->closed = CloseReason{CloseReason::Origin::Local, code, std::string(reason)};
    }
    shared_->wake_all();
    link_->close(code, std::string(reason));
  }

  std::optional<CloseReason> close_reason() const override {
    Lock lock(shared_->mu);
    return shared_->closed;
  }

  CloseReason closed() override {
    Lock lock(shared_->mu);
    shared_->cv.wait(lock, [&] { return shared_->closed.has_value(); });
    return *shared_->closed;
  }

 private:
  std::shared_ptr<ConnShared> shared_;
  std::shared_ptr<ConnLink> link_;
};

}  // namespace

// Opening, accepting and `closed` wait on the connection's condition variable, reads and writes on
// their stream's own, so both kinds need a signal. The lock also protects the walk over `streams`.
void ConnShared::wake_all() {
  std::scoped_lock lock(mu);
  cv.notify_all();
  for (auto& [id, st] : streams) st->cv.notify_all();
}

void ConnShared::push(ConnLink& link, StreamOp::Kind kind, std::int64_t id, std::uint64_t value,
                      std::vector<std::uint8_t> bytes) {
  ops.push_back(StreamOp{kind, id, value, std::move(bytes)});
  // One drain serves a batch: three operations pushed while `drain_posted` is set lead to no
  // further `drain` call, and they keep their order in `ops`.
  if (drain_posted) return;
  drain_posted = true;
  link.drain();
}

// Fills the spare room of the last piece before starting another, so that many small arrivals
// share one allocation. With 100 bytes spare, 60 are appended; 50 more do not fit in the remaining
// 40 and start a new piece, never split. It neither locks nor wakes a reader; both are up to the
// caller.
void append_received(StreamState& st, std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  if (!st.recv.empty()) {
    auto& back = st.recv.back();
    if (back.capacity() - back.size() >= data.size()) {
      back.insert(back.end(), data.begin(), data.end());
      return;
    }
  }
  std::vector<std::uint8_t> piece;
  // Reserving ahead of the copy is what leaves the spare room that later calls append into.
  piece.reserve(std::max(kRecvPiece, data.size()));
  piece.assign(data.begin(), data.end());
  st.recv.push_back(std::move(piece));
}

std::shared_ptr<Connection> make_connection(std::shared_ptr<ConnShared> shared,
                                            std::shared_ptr<ConnLink> link) {
  return std::make_shared<QuicConnectionHandle>(std::move(shared), std::move(link));
}

BiStream make_bi_stream(std::shared_ptr<ConnShared> shared, std::shared_ptr<ConnLink> link,
                        std::int64_t id) {
  std::shared_ptr<StreamState> state;
  {
    std::scoped_lock lock(shared->mu);
    auto it = shared->streams.find(id);
    assert(it != shared->streams.end());  // the strand adds a stream before naming it
    state = it->second;
  }
  BiStream bi;
  // The send half copies the shared pointers; the receive half then moves them, so it has to be
  // built second.
  bi.send = std::make_unique<QuicSendStream>(shared, link, id, state);
  bi.recv = std::make_unique<QuicRecvStream>(std::move(shared), std::move(link), id, state);
  return bi;
}

}  // namespace korvo_p2p::internal
