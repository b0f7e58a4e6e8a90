// Tests of the event feed: the subscription line, the answers that refuse it, the 10 s wait,
// a gateway that is down or unreachable, the queue of 256 lines, lines that end the feed, and
// the connection closed once the feed is dropped.
#include "korvo_agent/watch/event_feed.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/json_line_server.h"

namespace korvo_agent::watch {
namespace {

using korvo_testing::Reply;
using testing_support::FeedGateway;
using testing_support::ManualClock;
using testing_support::kGenerous;

// Opens event feeds against a fake gateway on loopback and checks what the consumer, the gateway
// and the error text show. The fixture holds what open_event_feed needs: up() points the link at a
// gateway's port, open() subscribes with the fixture's token, and the gateway's feed(0) then plays
// the far end of that connection. A test calls up() before open() unless it wants the link's own
// failure. Timeouts run on the manual clock, while kGenerous bounds the waits for threads and
// sockets.
constexpr std::string_view kToken = "feed-token-77";

struct FeedTest : ::testing::Test {
  FeedTest() {
    auto loaded =
        enroll::AuthState::load(std::string(kToken), "unused", {"allow-list"}, 600);
    // A fatal ASSERT cannot stand in a constructor, so a failed load is recorded here and the copy
    // below has its own check.
    EXPECT_TRUE(loaded);
    if (loaded) auth = *loaded;
  }
  void up(const FeedGateway& gateway) {
    link.mark_up("127.0.0.1:" + std::to_string(gateway.server.port()), {});
  }
  std::expected<EventFeed, Json> open() { return open_event_feed(link, *auth, clock); }
  // The failure of open(), compact; "(open)" when it did not fail.
  std::string refusal() {
    // The feed is local to this call, so one that did open is dropped before the caller sees
    // "(open)".
    auto feed = open();
    return feed ? "(open)" : feed.error().dump();
  }

  ManualClock clock;
  supervisor::GatewayLink link;
  std::shared_ptr<enroll::AuthState> auth;
};

std::string unavailable(std::string_view message) {
  return Json{{"code", "unavailable"}, {"message", message}}.dump();
}

TEST_F(FeedTest, SubscribesWithOneLineAndCarriesTheFeedUntilDropped) {
  FeedGateway gateway;
  up(gateway);
  auto feed = open();
  ASSERT_TRUE(feed) << feed.error().dump();
  // Comparing the whole vector also proves that nothing but the subscription was sent. In the
  // format string doubled braces stand for single ones, so params is an empty object.
  EXPECT_EQ(gateway.server.lines(),
            std::vector<std::string>{fmt::format(
                R"({{"id":"1","method":"events.subscribe","params":{{}},"auth":"{}"}})", kToken)});
  auto live = gateway.feed(0);
  ASSERT_TRUE(live);
  ASSERT_TRUE(live->push(R"({"event":"a"})"));
  ASSERT_TRUE(live->push("two\nlines"));
  // Two pushes give three lines: the newline inside the second push splits it, and each line keeps
  // its own newline when it is queued.
  for (const char* expected : {"{\"event\":\"a\"}\n", "two\n", "lines\n"}) {
    EXPECT_EQ(feed->lines().recv_timeout(kGenerous).value_or("(none)"), expected);
  }
  // Still open here, so the close awaited below can only come from dropping the feed.
  EXPECT_FALSE(live->closed());
  { [[maybe_unused]] const auto dropped = std::move(*feed); }
  EXPECT_TRUE(live->wait_closed(kGenerous));
}

TEST_F(FeedTest, AnswersOtherThanAResultRefuseTheFeed) {
  const std::string kRefused = unavailable("the gateway refused the event feed");
  // The JSON around the r's takes 13 bytes, 11 before and 2 after, so the line has exactly
  // kMaxFeedLine bytes without its newline. The reader accepts one byte more when that byte is the
  // newline.
  const std::string exact = R"({"result":")" + std::string(kMaxFeedLine - 13, 'r') + R"("})";
  ASSERT_EQ(exact.size(), kMaxFeedLine);
  // What opens the feed is the presence of "result", not its value, so null passes. An "error"
  // member comes back whole, extra fields included. Failures of the line reader carry the
  // "gateway: " prefix, while a line that was read but is no answer gets the fixed refusal.
  const struct {
    const char* name;
    Reply answer;
    std::string failure;
  } kCases[] = {
      {"the gateway's error", Reply::line(R"({"id":"1","error":{"code":"denied","extra":[1]}})"),
       R"({"code":"denied","extra":[1]})"},
      {"a result of null", Reply::line(R"({"id":"1","result":null})"), "(open)"},
      {"a line of exactly the limit", Reply::line(exact), "(open)"},
      {"no bytes", Reply::raw(""), kRefused},
      {"a blank line", Reply::line("  "), kRefused},
      {"junk", Reply::line("junk"), kRefused},
      {"neither member", Reply::line(R"({"id":"1"})"), kRefused},
      {"an array", Reply::line(R"([{"result":1}])"), kRefused},
      {"nested too deep", Reply::line(std::string(5000, '[') + std::string(5000, ']')), kRefused},
      {"not UTF-8", Reply::line("{\"result\":\"\xff\"}"),
       unavailable("gateway: stream did not contain valid UTF-8")},
      {"too long", Reply::line(R"({"result":")" + std::string(kMaxFeedLine, 'r') + R"("})"),
       unavailable("gateway: line too long")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FeedGateway gateway(c.answer);
    up(gateway);
    EXPECT_EQ(refusal(), c.failure);
  }
}

TEST_F(FeedTest, AGatewayThatDoesNotAnswerTimesOutAfterTenSeconds) {
  FeedGateway gateway(Reply::silence());
  up(gateway);
  // refusal() blocks until the clock reaches the deadline, so it runs on another thread while this
  // one moves the time.
  auto opened = std::async(std::launch::async, [this] { return refusal(); });
  // The deadline must be registered before the clock moves; otherwise it would be computed from
  // the later time and the steps below would miss it.
  ASSERT_TRUE(clock.waits_for(clock.start() + kSubscribeWait));
  clock.advance(kSubscribeWait - std::chrono::milliseconds(1));
  // Two looks at the moved clock show that the waiter saw the time 1 ms short of the deadline and
  // kept waiting.
  ASSERT_TRUE(clock.settled());
  EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(opened.get(), R"({"code":"timeout","message":"the gateway did not start the event feed"})");
}

TEST_F(FeedTest, AGatewayThatIsDownOrUnreachableIsUnavailable) {
  // No mark_up has happened yet, so this is the link's initial message; after mark_down the given
  // reason is reported instead.
  EXPECT_EQ(refusal(), unavailable("the Dasko gateway is not running"));
  link.mark_down("the gateway exited with status 3");
  EXPECT_EQ(refusal(), unavailable("the gateway exited with status 3"));

  // A port nobody listens on: bound, then closed.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the kernel picks a free one, which getsockname then reads back in network
  // byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t size = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  link.mark_up("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), {});
  // 111 is ECONNREFUSED on Linux, so the expected text is tied to that platform.
  EXPECT_EQ(refusal(), unavailable("gateway: Connection refused (os error 111)"));
  link.mark_up("no port here", {});
  EXPECT_EQ(refusal(), unavailable("gateway: invalid socket address"));
}

TEST_F(FeedTest, AConsumerThatFallsBehindGetsTheQueuedLinesAndThenTheEnd) {
  FeedGateway gateway;
  up(gateway);
  auto feed = open();
  ASSERT_TRUE(feed);
  auto live = gateway.feed(0);
  // The reader gives up at the line that finds the queue full and lets the gateway know, so the
  // last pushes may find the connection gone.
  for (int i = 0; i < 300; ++i) (void)live->push("line " + std::to_string(i));
  // The reader drops its sender before it shuts the socket down, so once the gateway sees the
  // close the queue is final and try_recv needs no waiting.
  ASSERT_TRUE(live->wait_closed(kGenerous));
  for (std::size_t i = 0; i < kFeedQueue; ++i) {
    ASSERT_EQ(feed->lines().try_recv().value_or("(none)"), fmt::format("line {}\n", i));
  }
  EXPECT_EQ(feed->lines().try_recv().error(), korvo_client::channel::ChannelError::Disconnected);
}

TEST_F(FeedTest, ALineTooLongOrNotUtf8EndsTheFeed) {
  const std::string kTooLong(2u << 20, 'x');
  // The byte c3 opens a two-byte UTF-8 sequence, and "(" is not a valid second byte.
  for (const std::string& bad : {kTooLong, std::string("{\"event\":\"\xc3(\"}")}) {
    SCOPED_TRACE(bad.size());
    FeedGateway gateway;
    up(gateway);
    auto feed = open();
    ASSERT_TRUE(feed);
    auto live = gateway.feed(0);
    ASSERT_TRUE(live->push("before"));
    // The reader stops reading in the middle of the long line: the rest waits in the socket
    // until the feed is dropped, so it is written from a thread of its own.
    std::jthread writer([&] {
      (void)live->push(bad);
      (void)live->push("after");
    });
    EXPECT_EQ(feed->lines().recv_timeout(kGenerous).value_or("(none)"), "before\n");
    // The end follows "before" directly: neither the bad line nor "after" is queued.
    EXPECT_EQ(feed->lines().recv_timeout(kGenerous).error(),
              korvo_client::channel::ChannelError::Disconnected);
    { [[maybe_unused]] const auto dropped = std::move(*feed); }
    // Joined only after the drop, because the writer may be blocked on a full socket until the
    // connection closes.
    writer.join();
    EXPECT_TRUE(live->wait_closed(kGenerous));
  }
}

}  // namespace
}  // namespace korvo_agent::watch
