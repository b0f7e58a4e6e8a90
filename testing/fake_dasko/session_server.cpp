// testing/fake_dasko/session_server.cpp — accepting session connections and playing the script on
// each. A connection is one thread doing blocking writes and polled reads: the protocol is strictly
// per connection, so nothing is shared between connections but the read-only script and the log.
#include "testing/fake_dasko/session_server.h"

#include "testing/fake_dasko/unix_listener.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "korvo_client/codec.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"
#include "testing/fake_dasko/screen.h"

namespace korvo_testing::fake_dasko {

namespace sm = korvo_client::server_message;
using korvo_client::UniqueFd;
using Clock = std::chrono::steady_clock;

// One client connection. run() owns the socket's reading and writing; end() may be called from any
// thread to make run() finish soon, as a closed peer would.
class Connection {
 public:
  Connection(UniqueFd fd, std::uint64_t number, const Script& script, const EventLog& log,
             const StopSignal& stop)
      : socket_(std::move(fd)),
        fd_(socket_.get()),
        number_(number),
        script_(script),
        log_(log),
        stop_(stop) {}

  void run() {
    korvo_client::thread_name::set_current("fake-dasko-conn");
    log_.line(fmt::format("accept {}", number_));
    if (handshake()) play_steps();
    {
      std::scoped_lock lock(mu_);
      socket_ = UniqueFd();
    }
    log_.line(fmt::format("closed {}", number_));
    finished_.store(true, std::memory_order_release);
  }

  void end() {
    std::scoped_lock lock(mu_);
    if (socket_.get() >= 0) ::shutdown(socket_.get(), SHUT_RDWR);
  }

  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  enum class Got { Frame, Timeout, Closed };

  // Bytes read per system call; a frame larger than this is gathered over several reads.
  static constexpr std::size_t kReadChunk = 64 * 1024;

  bool handshake() {
    std::vector<std::uint8_t> payload;
    if (next_frame(std::nullopt, payload) != Got::Frame) return false;
    log_.line(recv_line(number_, payload));
    auto msg = korvo_client::codec::decode_client(payload);
    const auto* hello = msg ? std::get_if<korvo_client::client_message::Hello>(&*msg) : nullptr;
    if (hello == nullptr) {
      log_.line(fmt::format("handshake {} expected a Hello", number_));
      return false;
    }
    if (script_.handshake_delay.count() > 0) std::this_thread::sleep_for(script_.handshake_delay);
    const sm::Welcome welcome = welcome_for(script_, hello->version);
    if (!send(welcome)) return false;
    // A client that was refused gives up; so does the daemon.
    if (welcome.error) return false;
    version_ = welcome.version;
    if (!send(sm::Ready{script_.ready})) return false;
    if (!send(sm::EndpointIdentity{script_.boot_id, script_.session})) return false;
    if (script_.ready) {
      // The client's TerminalColors belongs to the handshake: logged, not counted.
      if (next_frame(std::nullopt, payload) != Got::Frame) return false;
      log_.line(recv_line(number_, payload));
    }
    return true;
  }

  void play_steps() {
    for (const Step& step : script_.steps) {
      if (!play(step)) return;
    }
    std::vector<std::uint8_t> payload;
    while (next_frame(std::nullopt, payload) == Got::Frame) on_client_frame(payload);
  }

  // False when the connection is over: closed by either side, or the server exits.
  bool play(const Step& step) {
    return std::visit(
        korvo_client::Overloaded{
            [&](const step::Send& s) { return send(s.message); },
            [&](const step::Raw& s) { return write_all(s.bytes); },
            [&](const step::PaddedNotice& s) { return send_padded_notice(s); },
            [&](const step::Sleep& s) { return listen_until(Clock::now() + s.duration); },
            [&](const step::WaitClientFrames& s) { return wait_for_frames(s); },
            [&](const step::Close&) { return false; },
            [&](const step::Exit&) {
              stop_.trigger();
              return false;
            },
        },
        step);
  }

  // Keeps logging client frames until `deadline`.
  bool listen_until(Clock::time_point deadline) {
    std::vector<std::uint8_t> payload;
    for (;;) {
      switch (next_frame(deadline, payload)) {
        case Got::Frame:
          on_client_frame(payload);
          break;
        case Got::Timeout:
          return true;
        case Got::Closed:
          return false;
      }
    }
  }

  bool wait_for_frames(const step::WaitClientFrames& wait) {
    const auto deadline = Clock::now() + wait.timeout;
    std::vector<std::uint8_t> payload;
    while (frames_ < wait.count) {
      switch (next_frame(deadline, payload)) {
        case Got::Frame:
          on_client_frame(payload);
          break;
        case Got::Timeout:
          log_.line(fmt::format("timeout {} waiting for {} client frames, got {}", number_,
                                wait.count, frames_));
          return true;
        case Got::Closed:
          return false;
      }
    }
    return true;
  }

  // A client frame after the handshake: logged and counted; the demo echoes printable keys.
  void on_client_frame(std::span<const std::uint8_t> payload) {
    ++frames_;
    log_.line(recv_line(number_, payload));
    if (!script_.echo) return;
    auto msg = korvo_client::codec::decode_client(payload);
    const auto* key = msg ? std::get_if<korvo_client::client_message::Key>(&*msg) : nullptr;
    if (key == nullptr) return;
    const auto& input = key->input;
    constexpr std::uint8_t kCommandMods =
        korvo_client::kModControl | korvo_client::kModAlt | korvo_client::kModSuper;
    if (input.code.kind != korvo_client::KeyCode::Kind::Char ||
        input.kind == korvo_client::KeyEventKind::Release || (input.modifiers & kCommandMods) ||
        !is_printable(input.code.value)) {
      return;
    }
    send(sm::FrameDiff{echo_diff(echo_cursor_, kDemoWidth, kDemoHeight, input.code.value)});
  }

  // The next whole frame from the client, reading as needed until `deadline` (none: no limit).
  // A length over kMaxFrame ends the connection, as the client's own reader would.
  Got next_frame(std::optional<Clock::time_point> deadline, std::vector<std::uint8_t>& payload) {
    for (;;) {
      if (in_.size() >= 4) {
        const std::uint32_t length = std::uint32_t{in_[0]} | std::uint32_t{in_[1]} << 8 |
                                     std::uint32_t{in_[2]} << 16 | std::uint32_t{in_[3]} << 24;
        if (length > kMaxFrame) {
          log_.line(fmt::format("refused {} frame of {} bytes: frame too large", number_, length));
          return Got::Closed;
        }
        if (in_.size() - 4 >= length) {
          payload.assign(in_.begin() + 4, in_.begin() + 4 + length);
          in_.erase(in_.begin(), in_.begin() + 4 + length);
          return Got::Frame;
        }
      }
      int timeout_ms = -1;
      if (deadline) {
        const auto left = *deadline - Clock::now();
        if (left <= Clock::duration::zero()) return Got::Timeout;
        timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      }
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return Got::Closed;
      if (ready == 0) continue;
      std::uint8_t chunk[kReadChunk];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return Got::Closed;
      in_.insert(in_.end(), chunk, chunk + n);
    }
  }

  bool send(const korvo_client::ServerMessage& msg) {
    std::vector<std::uint8_t> frame(4);
    korvo_client::codec::encode(msg, frame, version_);
    put_length(frame, static_cast<std::uint32_t>(frame.size() - 4));
    return write_all(frame);
  }

  bool send_padded_notice(const step::PaddedNotice& notice) {
    std::vector<std::uint8_t> head(4);
    korvo_client::codec::encode(sm::Notice{notice.text}, head, version_);
    std::size_t padding = notice.frame_length - (head.size() - 4);  // checked by the parser
    put_length(head, notice.frame_length);
    if (!write_all(head)) return false;
    // Zeros in pieces, so that a 64 MiB frame costs no 64 MiB buffer.
    const std::vector<std::uint8_t> zeros(kReadChunk);
    while (padding > 0) {
      const std::size_t n = std::min(padding, zeros.size());
      if (!write_all(std::span(zeros).first(n))) return false;
      padding -= n;
    }
    return true;
  }

  static void put_length(std::vector<std::uint8_t>& frame, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
  }

  bool write_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
  }

  std::mutex mu_;  // guards socket_ against end() while run() closes it
  UniqueFd socket_;
  const int fd_;  // socket_'s descriptor, used by run() while socket_ is open
  const std::uint64_t number_;
  const Script& script_;
  const EventLog& log_;
  const StopSignal& stop_;
  std::vector<std::uint8_t> in_;  // bytes read but not yet taken as frames
  std::uint64_t frames_ = 0;      // client frames since the handshake
  std::uint32_t version_ = korvo_client::codec::kProtocolVersion;  // agreed in the handshake
  korvo_protocol::frame::Cursor echo_cursor_ = kDemoCursor;
  std::atomic<bool> finished_{false};
};

std::expected<std::unique_ptr<SessionServer>, std::string> SessionServer::start(
    UniqueFd listener, Script script, const EventLog& log, const StopSignal& stop) {
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return std::unexpected(std::string("cannot make an eventfd"));
  std::unique_ptr<SessionServer> server(
      new SessionServer(std::move(listener), std::move(wake), std::move(script), log, stop));
  try {
    server->acceptor_ = std::thread([s = server.get()] { s->accept_loop(); });
  } catch (const std::system_error& e) {
    return std::unexpected(fmt::format("cannot start the accept thread: {}", e.what()));
  }
  return server;
}

SessionServer::SessionServer(UniqueFd listener, UniqueFd wake, Script script, const EventLog& log,
                             const StopSignal& stop)
    : listener_(std::move(listener)),
      wake_(std::move(wake)),
      script_(std::move(script)),
      log_(log),
      stop_(stop) {}

SessionServer::~SessionServer() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  // The accept thread is gone: nothing else touches the list now.
  for (auto& served : connections_) served.connection->end();
  for (auto& served : connections_) served.thread.join();
}

void SessionServer::accept_loop() {
  korvo_client::thread_name::set_current("fake-dasko-accept");
  accept_until_woken(listener_.get(), wake_.get(), [this](UniqueFd fd) {
    reap_finished();
    serve(std::move(fd));
  });
}

void SessionServer::serve(UniqueFd fd) {
  const std::uint64_t number = next_number_++;
  auto& served = connections_.emplace_back();
  served.connection = std::make_unique<Connection>(std::move(fd), number, script_, log_, stop_);
  try {
    served.thread = std::thread([c = served.connection.get()] { c->run(); });
  } catch (const std::system_error&) {
    log_.line(fmt::format("refused {}: cannot start a thread", number));
    connections_.pop_back();
  }
}

void SessionServer::reap_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->connection->finished()) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace korvo_testing::fake_dasko
