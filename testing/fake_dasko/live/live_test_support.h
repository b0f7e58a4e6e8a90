// testing/fake_dasko/live/live_test_support.h — what the live daemon's tests share: the daemon
// on a fresh demo home, served on its two sockets inside the test's process, with /bin/sh in its
// panes and the demo's stand-in agent reporting through the real fake-dasko's request proxy.
//   LiveDaemon daemon;
//   ASSERT_TRUE(daemon.error().empty()) << daemon.error();
//   auto client = ControlClient::connect(daemon.api_path());
//   WindowPeer window(daemon.client_path());   // a window's session connection to it
//   window.attach(100, 30) && window.shows("$ ");
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/surface.h"

#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/live_server.h"
#include "testing/fake_dasko/program_test_support.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko::live {

inline constexpr std::string_view kSession = "work";

class LiveDaemon {
 public:
  LiveDaemon();
  // Stops the servers before the home they run in goes.
  ~LiveDaemon();

  // Empty once the daemon serves; else why it does not.
  const std::string& error() const { return error_; }
  const DemoHome& demo() const { return demo_; }
  std::filesystem::path api_path() const { return session_dir_ / "dasko.sock"; }
  std::filesystem::path client_path() const { return session_dir_ / "dasko-client.sock"; }
  std::string log_text() const;

 private:
  TempDir dir_;
  DemoHome demo_;
  std::filesystem::path session_dir_;
  std::optional<EventLog> log_;
  std::string error_;
  std::unique_ptr<LiveServers> servers_;
};

// A window's end: the handshake, then every message applied to a surface, the arrival of each
// screen message noted.
class WindowPeer {
 public:
  explicit WindowPeer(const std::filesystem::path& socket) : peer_(Peer::connect(socket)) {}

  // Hello with the grid size; true once Welcome, Ready and EndpointIdentity came.
  bool attach(std::uint16_t columns, std::uint16_t rows) {
    namespace cm = korvo_client::client_message;
    namespace sm = korvo_client::server_message;
    if (!peer_) return false;
    peer_->send(cm::Hello{20, columns, rows});
    auto welcome = peer_->read_message();
    auto ready = peer_->read_message();
    auto identity = peer_->read_message();
    return welcome && std::get_if<sm::Welcome>(&*welcome) && ready &&
           std::get_if<sm::Ready>(&*ready) && identity &&
           std::get<sm::EndpointIdentity>(*identity).session == kSession;
  }

  // Reads until `done` holds for the surface; false after `wait`.
  bool until(const std::function<bool(const korvo_client::surface::Surface&)>& done,
             std::chrono::milliseconds wait = std::chrono::seconds(8)) {
    namespace sm = korvo_client::server_message;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    while (!done(surface_)) {
      if (Clock::now() > deadline) return false;
      auto msg = peer_->read_message();
      if (!msg) return false;
      if (std::holds_alternative<sm::FrameData>(*msg) ||
          std::holds_alternative<sm::FrameDiff>(*msg)) {
        screens_.push_back(Clock::now());
      }
      surface_.apply(*msg);
      if (surface_.stale) return false;  // a diff that did not fit: the daemon's fault
    }
    return true;
  }

  bool shows(std::string_view text) {
    return until([&](const auto& s) {
      return s.frame && screen_text(*s.frame).find(text) != std::string::npos;
    });
  }

  // Whether the screen as it stands shows `text`, without reading on.
  bool now_shows(std::string_view text) const {
    return surface_.frame && screen_text(*surface_.frame).find(text) != std::string::npos;
  }

  void type(std::string_view text) {
    for (char c : text) {
      korvo_client::KeyInput key;
      key.code = c == '\n' ? korvo_client::KeyCode{korvo_client::KeyCode::Kind::Enter, 0}
                           : korvo_client::KeyCode::character(static_cast<unsigned char>(c));
      peer_->send(korvo_client::client_message::Key{key});
    }
  }

  void send(const korvo_client::ClientMessage& msg) { peer_->send(msg); }
  const korvo_client::surface::Surface& surface() const { return surface_; }
  std::vector<std::chrono::steady_clock::time_point>& screens() { return screens_; }

  static std::string screen_text(const korvo_protocol::frame::FrameData& f) {
    std::string out;
    for (std::uint16_t r = 0; r < f.height; ++r) out += row_text(f, r) + "\n";
    return out;
  }

 private:
  std::optional<Peer> peer_;
  korvo_client::surface::Surface surface_;
  std::vector<std::chrono::steady_clock::time_point> screens_;
};

// The number of pane boxes on the screen: their top-left corners.
inline int boxes(const korvo_protocol::frame::FrameData& f) {
  int n = 0;
  for (const auto& cell : f.cells) n += std::string_view(cell.symbol) == "┌";
  return n;
}

// Whether `condition` holds within eight seconds.
bool eventually(const std::function<bool()>& condition);

}  // namespace korvo_testing::fake_dasko::live
