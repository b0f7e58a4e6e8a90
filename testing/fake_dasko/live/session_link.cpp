// testing/fake_dasko/live/session_link.cpp — one window's session connection to the live daemon.
// The connection's thread sleeps on its socket and on an eventfd that the daemon's loop writes
// when the screen may have changed; the composing happens on the loop, the diffing here.
#include "testing/fake_dasko/live/session_link.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <fmt/format.h>

#include <optional>
#include <variant>
#include <vector>

#include "korvo_client/codec.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"
#include "testing/fake_dasko/frame_link.h"
#include "testing/fake_dasko/live/frame_diff.h"
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace cm = korvo_client::client_message;
namespace sm = korvo_client::server_message;
namespace frame = korvo_protocol::frame;
using korvo_client::UniqueFd;
using Clock = std::chrono::steady_clock;

// Serves one window on the connection's thread: after the handshake, serve alternates between the
// window's frames and wake-ups from the loop until the link closes, a send fails or a frame is too
// large. The session is touched only inside the lambdas given to loop_.call. A wake-up just marks
// an update as owed; send_update later asks for what changed since seen_ and compares the new
// screen with shown_, both kept per connection.
class LiveConnection final : public ServedConnection {
 public:
  LiveConnection(UniqueFd fd, std::uint64_t number, DaemonLoop& loop, const std::string& session,
                 std::uint64_t boot_id, const EventLog& log)
      : socket_(std::move(fd)),
        link_(socket_.fd()),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        number_(number),
        loop_(loop),
        session_(session),
        boot_id_(boot_id),
        log_(log) {}

  void run() override {
    korvo_client::thread_name::set_current("fake-dasko-live-conn");
    log_.line(fmt::format("accept {}", number_));
    if (wake_.get() >= 0 && handshake()) {
      // Watched before serve asks for its first update: a change that comes after that update was
      // composed leaves a count in the eventfd and is found by the next wait, instead of being
      // missed.
      loop_.watch(wake_.get());
      serve();
      // The loop must forget this number before the object closes the eventfd, as the system may
      // hand the same number to another descriptor.
      loop_.unwatch(wake_.get());
    }
    socket_.close();
    log_.line(fmt::format("closed {}", number_));
  }

  void end() override { socket_.shutdown(); }

 private:
  bool handshake() {
    std::vector<std::uint8_t> payload;
    if (link_.next_frame(std::nullopt, payload) != FrameLink::Got::Frame) return false;
    log_.line(recv_line(number_, payload));
    const auto msg = korvo_client::codec::decode_client(payload);
    // Null both for a frame that does not decode and for any other message, so either ends the
    // connection here; once serving, an undecodable frame is merely skipped.
    const auto* hello = msg ? std::get_if<cm::Hello>(&*msg) : nullptr;
    if (hello == nullptr) {
      log_.line(fmt::format("handshake {} expected a Hello", number_));
      return false;
    }
    const sm::Welcome welcome = welcome_for(Script{}, hello->version);
    // The Welcome goes out even when it carries an error, so that the window is told before the
    // connection ends.
    if (!link_.send(welcome, welcome.version) || welcome.error) return false;
    version_ = welcome.version;
    if (!link_.send(sm::Ready{false}, version_)) return false;
    if (!link_.send(sm::EndpointIdentity{boot_id_, session_}, version_)) return false;
    const std::uint16_t columns = hello->columns, rows = hello->rows;
    loop_.call([columns, rows](LiveSession& s) { s.resize(columns, rows); });
    return true;
  }

  void serve() {
    if (!send_update()) return;
    std::vector<std::uint8_t> payload;
    for (;;) {
      std::optional<Clock::time_point> deadline;
      // Counted from the last update, not from the wake-up: after an update at 100 ms, a wake-up
      // at 103 ms is answered at 108 ms, and one at 150 ms without delay, its deadline being past.
      if (owed_) deadline = last_screen_ + kScreenInterval;
      // While an update is owed the eventfd is left out of the wait, since more wake-ups could
      // only cut the wait short. Writes made meanwhile stay counted in it and wake the thread
      // after the update.
      switch (link_.next_frame(deadline, payload, owed_ ? -1 : wake_.get())) {
        case FrameLink::Got::Frame:
          log_.line(recv_line(number_, payload));
          if (!on_client_frame(payload)) return;
          break;
        case FrameLink::Got::Woken: {
          std::uint64_t value = 0;
          // Reading sets the counter back to zero, so three writes of 1 cost one wake-up; left
          // unread, the eventfd would stay readable and end the next wait too.
          [[maybe_unused]] const ssize_t n = ::read(wake_.get(), &value, sizeof value);
          owed_ = true;
          break;
        }
        case FrameLink::Got::Timeout:
          if (!send_update()) return;
          break;
        case FrameLink::Got::TooLarge:
          log_.line(fmt::format("refused {} frame of {} bytes: frame too large", number_,
                                link_.too_large()));
          return;
        case FrameLink::Got::Closed:
          return;
      }
    }
  }

  // False when the connection is over.
  bool on_client_frame(std::span<const std::uint8_t> payload) {
    auto msg = korvo_client::codec::decode_client(payload);
    if (!msg) return true;  // logged as undecodable; the daemon carries on
    // False comes only from a keepalive reply that could not be sent. The generic handler at the
    // end takes the message types not named here, which are ignored without closing the
    // connection.
    return std::visit(
        korvo_client::Overloaded{
            [&](const cm::Key& m) {
              loop_.call([input = m.input](LiveSession& s) { s.key(input); });
              return true;
            },
            [&](const cm::Paste& m) {
              loop_.call([text = m.text](LiveSession& s) { s.paste(text); });
              return true;
            },
            [&](const cm::Mouse& m) {
              loop_.call([input = m.input](LiveSession& s) { s.mouse(input); });
              return true;
            },
            [&](const cm::Resize& m) {
              loop_.call([m](LiveSession& s) { s.resize(m.columns, m.rows); });
              return true;
            },
            [&](const cm::ShellSidebars& m) {
              loop_.call([sidebars = m.sidebars](LiveSession& s) { s.adopt_sidebars(sidebars); });
              return true;
            },
            [&](const cm::FocusTarget& m) {
              loop_.call([target = m.target](LiveSession& s) { s.focus_workspace(target); });
              return true;
            },
            [&](const cm::Keepalive& m) {
              return link_.send(sm::KeepaliveReply{m.counter}, version_);
            },
            [](const auto&) { return true; },
        },
        *msg);
  }

  // Sends what changed since the last look: the sidebar layout, the workspace list, and the
  // screen, whole when its size changed, else as a diff when any cell or the cursor did.
  bool send_update() {
    owed_ = false;
    last_screen_ = Clock::now();
    SessionUpdate update =
        loop_.call([seen = seen_](LiveSession& s) { return s.update_since(seen); });
    seen_ = update.now;
    if (update.sidebars && !link_.send(sm::ShellSidebars{*update.sidebars}, version_)) return false;
    if (update.workspaces && !link_.send(sm::Workspaces{*update.workspaces}, version_)) {
      return false;
    }
    if (!update.screen) return true;
    frame::FrameData& now = *update.screen;
    if (!shown_ || shown_->width != now.width || shown_->height != now.height) {
      if (!link_.send(sm::FrameData{now}, version_)) return false;
    } else {
      frame::FrameDiff diff = diff_runs(*shown_, now);
      if (changes_anything(diff, *shown_) &&
          !link_.send(sm::FrameDiff{std::move(diff)}, version_)) {
        return false;
      }
    }
    // Reached only when no send failed: the next diff must be made against the screen the window
    // really holds.
    shown_ = std::move(now);
    return true;
  }

  // Declared before link_, which is built from its descriptor; members are initialised in
  // declaration order.
  ConnectionSocket socket_;
  FrameLink link_;
  UniqueFd wake_;  // eventfd the loop writes when the session changed
  const std::uint64_t number_;
  DaemonLoop& loop_;
  const std::string& session_;
  const std::uint64_t boot_id_;
  const EventLog& log_;
  std::uint32_t version_ = korvo_client::codec::kProtocolVersion;
  Revisions seen_;                         // zeros: the first update sends everything
  std::optional<frame::FrameData> shown_;  // the screen as the window has it
  bool owed_ = false;                      // the session changed since the last update
  Clock::time_point last_screen_{};
};

}  // namespace

std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_live_sessions(
    UniqueFd listener, DaemonLoop& loop, std::string session, std::uint64_t boot_id,
    const EventLog& log) {
  // Each LiveConnection keeps only a reference to the name. On the heap its address stays the same
  // when the factory closure is copied or moved, but a closure must still outlive the connections.
  auto name = std::make_shared<const std::string>(std::move(session));
  return ConnectionServer::start(
      std::move(listener), "fake-dasko-accept", "session",
      [&loop, name, boot_id, &log](UniqueFd fd,
                                   std::uint64_t number) -> std::unique_ptr<ServedConnection> {
        return std::make_unique<LiveConnection>(std::move(fd), number, loop, *name, boot_id, log);
      },
      log);
}

}  // namespace korvo_testing::fake_dasko::live
