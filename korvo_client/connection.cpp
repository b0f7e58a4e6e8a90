#include "korvo_client/connection.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "korvo_client/arrival.h"
#include "korvo_client/autostart.h"
#include "korvo_client/channel.h"
#include "korvo_client/codec.h"
#include "korvo_client/coalesce.h"
#include "korvo_client/framing.h"
#include "korvo_client/key_trace.h"
#include "korvo_client/log.h"
#include "korvo_client/thread_name.h"

namespace korvo_client::connection {
namespace {

using channel::ChannelError;
using Clock = std::chrono::steady_clock;

// How long a failed handshake waits for a remote bridge's last words on stderr.
constexpr std::chrono::milliseconds kStderrWait{200};

// Reads one handshake frame, at most kHandshakeFrameWait after it was asked for.
std::expected<ServerMessage, Error> read_handshake_frame(const transport::Stream& stream,
                                                         std::uint32_t version) {
  auto message = framing::read_frame(stream, version, Clock::now() + kHandshakeFrameWait);
  if (message) return std::move(*message);
  const auto* io = std::get_if<IoError>(&message.error().variant());
  if (io && io->kind() == IoError::Kind::TimedOut) {
    return std::unexpected(Error(error::Rejected{"the daemon did not answer the handshake"}));
  }
  return std::unexpected(Error(message.error()));
}

struct Handshake {
  std::string session;
  std::uint64_t boot_id = 0;
  bool ready = false;
};

std::expected<Handshake, Error> handshake(const transport::Stream& stream, std::uint16_t columns,
                                          std::uint16_t rows, std::uint32_t version) {
  if (auto sent = framing::write_frame(
          stream, ClientMessage{client_message::Hello{version, columns, rows}});
      !sent) {
    return std::unexpected(Error(sent.error()));
  }

  auto first = read_handshake_frame(stream, version);
  if (!first) return std::unexpected(first.error());
  const auto* welcome = std::get_if<server_message::Welcome>(&*first);
  if (welcome == nullptr)
    return std::unexpected(Error(error::Rejected{"expected a welcome frame"}));
  if (welcome->error) {
    if (welcome->error->find("protocol version mismatch") != std::string::npos) {
      return std::unexpected(Error(error::VersionMismatch{version, welcome->version}));
    }
    return std::unexpected(Error(error::Rejected{*welcome->error}));
  }
  if (welcome->version != version) {
    return std::unexpected(Error(error::VersionMismatch{version, welcome->version}));
  }

  auto second = read_handshake_frame(stream, version);
  if (!second) return std::unexpected(second.error());
  const auto* ready = std::get_if<server_message::Ready>(&*second);
  if (ready == nullptr) return std::unexpected(Error(error::Rejected{"expected a ready frame"}));

  auto third = read_handshake_frame(stream, version);
  if (!third) return std::unexpected(third.error());
  auto* identity = std::get_if<server_message::EndpointIdentity>(&*third);
  if (identity == nullptr) {
    return std::unexpected(Error(error::Rejected{"expected an endpoint identity"}));
  }

  if (ready->asks_terminal_colors) {
    if (auto sent = framing::write_frame(stream, ClientMessage{client_message::TerminalColors{}});
        !sent) {
      return std::unexpected(Error(sent.error()));
    }
  }
  return Handshake{std::move(identity->session), identity->boot_id, ready->asks_terminal_colors};
}

}  // namespace

// Everything the threads share. It lives on the heap so that moving a Connection moves nothing
// the threads point at; the destructor stops the threads before any member goes.
struct Connection::Shared {
  Shared(transport::Stream s, std::string l, std::uint32_t v)
      : stream(std::move(s)), label(std::move(l)), version(v) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  // The writer ends when its queue has no sender; the reader when the stream ends; the coalescer
  // when the reader is gone. Shutting the stream down also frees a writer blocked on a full
  // socket and a reader waiting for a daemon that has nothing to say.
  ~Shared() {
    outgoing.reset();
    stream.shutdown();
    for (std::thread* t : {&writer, &reader, &coalescer}) {
      if (t->joinable()) t->join();
    }
  }

  transport::Stream stream;  // read by the reader, written by the writer
  const std::string label;
  std::string session;
  std::uint64_t boot_id = 0;
  const std::uint32_t version;

  std::optional<Sender<ClientMessage>> outgoing;
  std::optional<Receiver<SessionEvent>> incoming;
  // Held by the coalescer while it queues a batch and by drain while it empties the queue.
  mutable std::mutex drain_lock;
  mutable std::optional<std::string> closed_reason;  // guarded by drain_lock; once Closed went out
  // Written by the reader, read by the coalescer: bytes of a further frame are in hand.
  std::atomic<bool> more_pending = false;

  std::thread writer;
  std::thread reader;
  std::thread coalescer;

  void run_writer(Receiver<ClientMessage> queue);
  void run_reader(Sender<SessionEvent> to_coalescer);
  void run_coalescer(Receiver<SessionEvent> from_reader, Sender<SessionEvent> to_window);
  // Takes everything queued for the window; drain_lock held.
  void take_incoming(std::vector<SessionEvent>& out) const;
};

void Connection::Shared::run_writer(Receiver<ClientMessage> queue) {
  thread_name::set_current("korvo-writer");
  while (auto message = queue.recv()) {
    if (auto sent = framing::write_frame(stream, *message); !sent) {
      log::debug("korvo_client::connection", "korvo writer stopped",
                 {{"error", sent.error().message()}});
      return;  // the queue goes with this thread: send() then reports "writer stopped"
    }
    key_trace::mark(key_trace::Stage::Sent);
  }
}

void Connection::Shared::run_reader(Sender<SessionEvent> to_coalescer) {
  thread_name::set_current("korvo-reader");
  framing::FrameReader frames(stream);
  coalesce::read_frames(frames, version, more_pending, to_coalescer);
}

namespace {

// The coalescer's view of the reader: its queue, its hint and the monotonic clock.
class ReaderQueue final : public coalesce::BatchSource {
 public:
  ReaderQueue(const Receiver<SessionEvent>& queue, const std::atomic<bool>& more_pending)
      : queue_(queue), more_pending_(more_pending) {}
  Clock::time_point now() const override { return Clock::now(); }
  std::expected<SessionEvent, ChannelError> next_within(Clock::duration wait) override {
    return queue_.recv_timeout(wait);
  }
  bool more_pending() const override { return more_pending_.load(std::memory_order_acquire); }

 private:
  const Receiver<SessionEvent>& queue_;
  const std::atomic<bool>& more_pending_;
};

}  // namespace

void Connection::Shared::run_coalescer(Receiver<SessionEvent> from_reader,
                                       Sender<SessionEvent> to_window) {
  thread_name::set_current("korvo-coalesce");
  ReaderQueue source(from_reader, more_pending);
  while (auto first = from_reader.recv()) {
    std::vector<SessionEvent> batch = coalesce::gather_batch(std::move(*first), source);
    {
      std::scoped_lock lock(drain_lock);
      for (auto& event : batch) {
        if (!to_window.send(std::move(event))) return;
      }
    }
    key_trace::mark(key_trace::Stage::Handed);
    arrival::process_wide().signal();
  }
}

void Connection::Shared::take_incoming(std::vector<SessionEvent>& out) const {
  while (auto event = incoming->try_recv()) {
    if (const auto* closed = std::get_if<Closed>(&*event)) closed_reason = closed->reason;
    out.push_back(std::move(*event));
  }
}

Connection::Connection(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

Connection::~Connection() = default;

std::expected<Connection, Error> Connection::attach(transport::Stream stream, std::string label,
                                                    std::uint16_t columns, std::uint16_t rows,
                                                    std::uint32_t version) {
  auto greeted = handshake(stream, columns, rows, version);
  if (!greeted) {
    // A remote daemon reached through ssh explains itself on stderr; its words beat ours.
    if (auto complaint = stream.final_stderr(kStderrWait)) {
      return std::unexpected(Error(error::Machine{greeted.error().message() + ": " + *complaint}));
    }
    return std::unexpected(greeted.error());
  }

  auto shared = std::make_unique<Shared>(std::move(stream), std::move(label), version);
  shared->session = std::move(greeted->session);
  shared->boot_id = greeted->boot_id;
  auto [outgoing, writer_queue] = channel::unbounded<ClientMessage>();
  auto [to_coalescer, from_reader] = channel::unbounded<SessionEvent>();
  auto [to_window, incoming] = channel::unbounded<SessionEvent>();
  shared->outgoing = std::move(outgoing);
  shared->incoming = std::move(incoming);
  // Queued before any thread runs, so that it is always the first event drained.
  to_window.send(Attached{shared->session, shared->boot_id, greeted->ready});

  Shared* s = shared.get();
  Connection connection(std::move(shared));
  try {
    s->writer = std::thread(&Shared::run_writer, s, std::move(writer_queue));
    s->reader = std::thread(&Shared::run_reader, s, std::move(to_coalescer));
    s->coalescer =
        std::thread(&Shared::run_coalescer, s, std::move(from_reader), std::move(to_window));
  } catch (const std::system_error& e) {
    // Without its reader a connection would never deliver a frame nor report that it closed.
    return std::unexpected(Error(IoError::from_errno(e.code().value())));
  }
  return connection;
}

std::expected<Connection, Error> Connection::open(const ConnectTarget& target,
                                                  std::uint16_t columns, std::uint16_t rows) {
  const std::filesystem::path path = target.resolve();
  auto stream = transport::Stream::connect(path);
  if (!stream) return std::unexpected(stream.error());
  auto attached = attach(std::move(*stream), path.string(), columns, rows, codec::kProtocolVersion);
  if (attached || !attached.error().is<error::VersionMismatch>()) return attached;

  auto retry_stream = transport::Stream::connect(path);
  if (!retry_stream) return std::unexpected(retry_stream.error());
  auto retried = attach(std::move(*retry_stream), path.string(), columns, rows,
                        codec::kFallbackProtocolVersion);
  if (const auto* mismatch = retried ? nullptr : retried.error().get_if<error::VersionMismatch>()) {
    return std::unexpected(
        Error(error::VersionMismatch{codec::kProtocolVersion, mismatch->server}));
  }
  return retried;
}

std::expected<void, Error> Connection::send(ClientMessage message) const {
  if (!shared_->outgoing->send(std::move(message))) {
    return std::unexpected(Error(IoError::custom(IoError::Kind::BrokenPipe, "writer stopped")));
  }
  return {};
}

std::expected<void, Error> Connection::request_workspace_dock() const {
  return send(ClientMessage{client_message::DockRequest{}});
}

std::vector<SessionEvent> Connection::drain() const {
  std::vector<SessionEvent> events;
  std::scoped_lock lock(shared_->drain_lock);
  shared_->take_incoming(events);
  return events;
}

std::expected<std::vector<SessionEvent>, Error> Connection::recv_timeout(
    std::chrono::milliseconds timeout) const {
  auto first = shared_->incoming->recv_timeout(timeout);
  std::vector<SessionEvent> events;
  std::scoped_lock lock(shared_->drain_lock);
  if (!first) {
    if (first.error() == ChannelError::Disconnected) {
      const std::string reason = shared_->closed_reason.value_or("the connection is closed");
      return std::unexpected(Error(IoError::custom(IoError::Kind::BrokenPipe, reason)));
    }
    return events;
  }
  if (const auto* closed = std::get_if<Closed>(&*first)) shared_->closed_reason = closed->reason;
  events.push_back(std::move(*first));
  // The rest of the batch: the coalescer queues a batch under the lock, so it is all there now.
  shared_->take_incoming(events);
  return events;
}

const std::string& Connection::label() const { return shared_->label; }
const std::string& Connection::session() const { return shared_->session; }
std::uint64_t Connection::boot_id() const { return shared_->boot_id; }
std::uint32_t Connection::version() const { return shared_->version; }

std::expected<Connection, Error> connect(const ConnectTarget& target, std::uint16_t columns,
                                         std::uint16_t rows) {
  return connect(target, columns, rows, Environment::current());
}

std::expected<Connection, Error> connect(const ConnectTarget& target, std::uint16_t columns,
                                         std::uint16_t rows, const Environment& env) {
  // The socket is placed here, from `env`, so that opening it reads no variable.
  const ConnectTarget placed{.session = target.session, .socket = target.resolve(env)};
  auto opened = Connection::open(placed, columns, rows);
  if (opened || !opened.error().is<error::NotFound>()) return opened;
  if (auto started = autostart::ensure_server(target, env); !started) {
    return std::unexpected(started.error());
  }
  const auto deadline = Clock::now() + kStartedServerWait;
  for (;;) {
    opened = Connection::open(placed, columns, rows);
    if (opened || !opened.error().is<error::NotFound>() || Clock::now() >= deadline) return opened;
    std::this_thread::sleep_for(kStartedServerRetry);
  }
}

}  // namespace korvo_client::connection
