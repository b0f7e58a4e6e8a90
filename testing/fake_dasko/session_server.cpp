// testing/fake_dasko/session_server.cpp — playing the script on each session connection. A
// connection is one thread doing blocking writes and polled reads: the protocol is strictly per
// connection, so nothing is shared between connections but the read-only script and the log.
#include "testing/fake_dasko/session_server.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "korvo_client/codec.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"
#include "testing/fake_dasko/frame_link.h"
#include "testing/fake_dasko/screen.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace sm = korvo_client::server_message;
using korvo_client::UniqueFd;
using Clock = std::chrono::steady_clock;

// One client connection. run() owns the socket's reading and writing; end() may be called from any
// thread to make run() finish soon, as a closed peer would.
class Connection final : public ServedConnection {
 public:
  Connection(UniqueFd fd, std::uint64_t number, std::shared_ptr<const Script> script,
             const EventLog& log, const StopSignal& stop)
      : socket_(std::move(fd)),
        link_(socket_.fd()),
        number_(number),
        owned_script_(std::move(script)),
        script_(*owned_script_),
        log_(log),
        stop_(stop) {}

  void run() override {
    korvo_client::thread_name::set_current("fake-dasko-conn");
    log_.line(fmt::format("accept {}", number_));
    if (handshake()) play_steps();
    socket_.close();
    log_.line(fmt::format("closed {}", number_));
  }

  void end() override { socket_.shutdown(); }

 private:
  enum class Got { Frame, Timeout, Closed };

  static constexpr std::size_t kPaddingChunk = 64 * 1024;

  // The next whole frame from the client, reading as needed until `deadline` (none: no limit).
  // A length over kMaxFrame ends the connection, as the client's own reader would.
  Got next_frame(std::optional<Clock::time_point> deadline, std::vector<std::uint8_t>& payload) {
    switch (link_.next_frame(deadline, payload)) {
      case FrameLink::Got::Frame:
        return Got::Frame;
      case FrameLink::Got::Timeout:
        return Got::Timeout;
      case FrameLink::Got::TooLarge:
        log_.line(fmt::format("refused {} frame of {} bytes: frame too large", number_,
                              link_.too_large()));
        return Got::Closed;
      case FrameLink::Got::Woken:
      case FrameLink::Got::Closed:
        break;
    }
    return Got::Closed;
  }

  bool send(const korvo_client::ServerMessage& msg) { return link_.send(msg, version_); }
  bool write_all(std::span<const std::uint8_t> bytes) { return link_.write_all(bytes); }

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

  bool send_padded_notice(const step::PaddedNotice& notice) {
    std::vector<std::uint8_t> head(4);
    korvo_client::codec::encode(sm::Notice{notice.text}, head, version_);
    std::size_t padding = notice.frame_length - (head.size() - 4);  // checked by the parser
    put_frame_length(head, notice.frame_length);
    if (!write_all(head)) return false;
    // Zeros in pieces, so that a 64 MiB frame costs no 64 MiB buffer.
    const std::vector<std::uint8_t> zeros(kPaddingChunk);
    while (padding > 0) {
      const std::size_t n = std::min(padding, zeros.size());
      if (!write_all(std::span(zeros).first(n))) return false;
      padding -= n;
    }
    return true;
  }

  ConnectionSocket socket_;
  FrameLink link_;
  const std::uint64_t number_;
  const std::shared_ptr<const Script> owned_script_;
  const Script& script_;
  const EventLog& log_;
  const StopSignal& stop_;
  std::uint64_t frames_ = 0;  // client frames since the handshake
  std::uint32_t version_ = korvo_client::codec::kProtocolVersion;  // agreed in the handshake
  korvo_protocol::frame::Cursor echo_cursor_ = kDemoCursor;
};

}  // namespace

std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_script(UniqueFd listener,
                                                                           Script script,
                                                                           const EventLog& log,
                                                                           const StopSignal& stop) {
  auto shared = std::make_shared<const Script>(std::move(script));
  return ConnectionServer::start(
      std::move(listener), "fake-dasko-accept", "session",
      [shared, &log, &stop](UniqueFd fd, std::uint64_t number) -> std::unique_ptr<ServedConnection> {
        return std::make_unique<Connection>(std::move(fd), number, shared, log, stop);
      },
      log);
}

}  // namespace korvo_testing::fake_dasko
