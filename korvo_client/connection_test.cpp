#include "korvo_client/connection.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstring>
#include <memory>

#include <fstream>

#include <gtest/gtest.h>

#include "korvo_client/arrival.h"
#include "testing/fake_daemon_fixture.h"

namespace korvo_client::connection {
namespace {

using namespace std::chrono_literals;
using korvo_testing::FakeDaemonFixture;

const ConnectTarget kWork{.session = "work", .socket = std::nullopt};

// Drains until `count` events arrived or the time is up.
std::vector<SessionEvent> drain_until(const Connection& c, std::size_t count,
                                      std::chrono::milliseconds timeout = 5s) {
  std::vector<SessionEvent> events;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
    auto batch = c.recv_timeout(50ms);
    if (!batch) break;
    for (auto& e : *batch) events.push_back(std::move(e));
  }
  return events;
}

// The log lines of the connection that sent the last Hello (the autostart's liveness probes
// connect too, without a word).
std::vector<std::string> attached_frames(const FakeDaemonFixture& fake) {
  const auto hellos = fake.log_lines_starting("recv ");
  std::string prefix;
  for (const auto& line : hellos) {
    if (line.find(" Hello ") != std::string::npos) prefix = line.substr(0, line.find(' ', 5) + 1);
  }
  return prefix.empty() ? std::vector<std::string>{} : fake.log_lines_starting(prefix);
}

std::size_t hellos_with(const FakeDaemonFixture& fake, std::string_view version) {
  std::size_t n = 0;
  for (const auto& line : fake.log_lines_starting("recv ")) {
    if (line.find(" Hello version=" + std::string(version) + " ") != std::string::npos) ++n;
  }
  return n;
}

template <class T>
const T* message_as(const SessionEvent& event) {
  const auto* message = std::get_if<ServerMessage>(&event);
  return message ? std::get_if<T>(message) : nullptr;
}

TEST(Connection, ConnectStartsTheDaemonAndAttaches) {
  FakeDaemonFixture fake;
  fake.script(R"({"session": "work", "boot_id": 7,
                  "steps": [{"frame": {"width": 4, "height": 2, "rows": ["hi"], "cursor": [2, 0]}}]})");
  auto connection = connect(kWork, 159, 43);
  ASSERT_TRUE(connection) << connection.error().message();

  const auto starts = fake.log_lines_starting("start ");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find("argv=--session work server start"), std::string::npos) << starts[0];
  EXPECT_NE(starts[0].find("DASKO_HOME=" + fake.home().string()), std::string::npos);
  EXPECT_NE(starts[0].find("DASKO_SESSION=<unset>"), std::string::npos);

  auto events = drain_until(*connection, 2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<Attached>(events[0]), (Attached{"work", 7, false}));
  const auto* frame = message_as<server_message::FrameData>(events[1]);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->frame.width, 4);
  EXPECT_EQ(frame->frame.cells[0].symbol, "h");
  EXPECT_EQ(connection->session(), "work");
  EXPECT_EQ(connection->boot_id(), 7u);
  const auto frames = attached_frames(fake);
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames[0].find(" 00149f2b Hello version=20 columns=159 rows=43"), std::string::npos)
      << frames[0];
}

TEST(Connection, FallsBackToVersion18) {
  FakeDaemonFixture fake;
  fake.script(R"({"versions": [18], "steps": [{"frame": {"width": 2, "height": 1, "rows": ["ok"],
                  "hyperlinks": [{"start": 0, "end": 1, "uri": "https://example.com"}]}}]})");
  auto connection = connect(kWork, 80, 24);
  ASSERT_TRUE(connection) << connection.error().message();
  EXPECT_EQ(connection->version(), 18u);
  EXPECT_EQ(hellos_with(fake, "20"), 1u);  // refused
  EXPECT_EQ(hellos_with(fake, "18"), 1u);
  auto events = drain_until(*connection, 2);
  ASSERT_EQ(events.size(), 2u);
  const auto* frame = message_as<server_message::FrameData>(events[1]);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->frame.hyperlinks.empty());  // the older form carries none
}

TEST(Connection, BothVersionsRefusedIsAVersionMismatch) {
  FakeDaemonFixture fake;
  fake.script(R"({"answer_version": 19})");
  auto connection = connect(kWork, 80, 24);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error().message(), "protocol mismatch: client speaks 20, server speaks 19");
}

TEST(Connection, RejectionCarriesTheDaemonsText) {
  FakeDaemonFixture fake;
  fake.script(R"({"reject": "session is full"})");
  auto connection = connect(kWork, 80, 24);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error().message(), "server rejected the connection: session is full");
}

TEST(Connection, ReadyTrueIsAnsweredWithAbsentTerminalColorsOnly) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    FakeDaemonFixture fake;
    fake.script(ready ? R"({"ready": true})" : R"({"ready": false})");
    auto connection = connect(kWork, 80, 24);
    ASSERT_TRUE(connection) << connection.error().message();
    auto events = drain_until(*connection, 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::get<Attached>(events[0]).colors_requested, ready);
    ASSERT_TRUE(connection->send(ClientMessage{client_message::Paste{"x"}}));
    std::vector<std::string> frames;
    for (int i = 0; i < 500 && (frames.empty() || !frames.back().contains(" 030178 ")); ++i) {
      std::this_thread::sleep_for(5ms);
      frames = attached_frames(fake);
    }
    if (ready) {
      ASSERT_EQ(frames.size(), 3u);
      EXPECT_NE(frames[1].find(" 0c00 "), std::string::npos) << frames[1];
    } else {
      ASSERT_EQ(frames.size(), 2u);
    }
    EXPECT_NE(frames.back().find(" 030178 "), std::string::npos) << frames.back();
  }
}

TEST(Connection, FrameLengthLimit) {
  const struct {
    const char* step;
    const char* reason;  // of the Closed event; nullptr when the frame is delivered
  } kCases[] = {
      {R"({"padded_notice": {"text": "big", "frame_length": 67108864}})", nullptr},
      {R"({"raw_hex": "01000004 04"})", "frame too large"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.step);
    FakeDaemonFixture fake;
    fake.script(std::string(R"({"steps": [)") + c.step + "]}");
    auto connection = connect(kWork, 80, 24);
    ASSERT_TRUE(connection) << connection.error().message();
    auto events = drain_until(*connection, 2, 20s);
    ASSERT_EQ(events.size(), 2u);
    if (c.reason) {
      EXPECT_EQ(std::get<Closed>(events[1]).reason, c.reason);
    } else {
      const auto* notice = message_as<server_message::Notice>(events[1]);
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->text, "big");
    }
  }
}

TEST(Connection, DaemonThatDiesClosesTheConnectionAndStopsTheWriter) {
  FakeDaemonFixture fake;
  fake.script(R"({"steps": [{"notice": "bye"}, {"exit": true}]})");
  auto connection = connect(kWork, 80, 24);
  ASSERT_TRUE(connection) << connection.error().message();
  auto events = drain_until(*connection, 3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(std::get<Closed>(events.back()).reason, "failed to fill whole buffer");

  // The writer finds out when it next writes; after that, send refuses.
  std::expected<void, Error> sent;
  for (int i = 0; i < 200 && sent; ++i) {
    sent = connection->send(ClientMessage{client_message::Paste{"x"}});
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().message(), "transport error: writer stopped");
  EXPECT_FALSE(connection->recv_timeout(10ms));
}

TEST(Connection, FramesCloseTogetherArriveInOneBatchAndWakeOnce) {
  FakeDaemonFixture fake;
  fake.script(R"({"steps": [{"wait_client_frames": 1}, {"notice": "a"}, {"sleep_ms": 1},
                            {"notice": "b"}, {"wait_client_frames": 2}, {"notice": "alone"}]})");
  auto connection = connect(kWork, 80, 24);
  ASSERT_TRUE(connection) << connection.error().message();
  ASSERT_EQ(drain_until(*connection, 1).size(), 1u);  // Attached

  auto wait = arrival::process_wide().wait();
  while (wait.poll([] {})) {
  }  // forget earlier signals
  ASSERT_TRUE(connection->send(ClientMessage{client_message::Paste{"go"}}));
  auto batch = connection->recv_timeout(2s);
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->size(), 2u);
  EXPECT_EQ(message_as<server_message::Notice>((*batch)[1])->text, "b");
  // The coalescer raises the signal just after it queued the batch.
  auto woken = std::make_shared<std::atomic<bool>>(false);
  bool ready = wait.poll([woken] { *woken = true; });
  for (int i = 0; i < 200 && !ready && !*woken; ++i) std::this_thread::sleep_for(5ms);
  if (!ready) {
    ASSERT_TRUE(*woken);
    EXPECT_TRUE(wait.poll([] {}));
  }
  EXPECT_FALSE(wait.poll([] {}));  // one wake for the whole batch

  // A lone frame comes in a batch of its own; how soon is the batching's own rule, which
  // coalesce_test.cpp checks on a clock of its own.
  ASSERT_TRUE(connection->send(ClientMessage{client_message::Paste{"again"}}));
  auto lone = connection->recv_timeout(2s);
  ASSERT_TRUE(lone);
  ASSERT_EQ(lone->size(), 1u);
}

TEST(Connection, HandshakeThatNeverAnswersFailsAfterTenSeconds) {
  // A socket that accepts connections (the kernel does, from its backlog) and never writes.
  korvo_testing::TempDir dir;
  const auto path = dir.path() / "dasko-client.sock";
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 4), 0);

  const auto start = std::chrono::steady_clock::now();
  auto connection =
      Connection::open(ConnectTarget{.session = std::nullopt, .socket = path}, 80, 24);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error().message(),
            "server rejected the connection: the daemon did not answer the handshake");
  EXPECT_GE(std::chrono::steady_clock::now() - start, kHandshakeFrameWait);
}

}  // namespace
}  // namespace korvo_client::connection
