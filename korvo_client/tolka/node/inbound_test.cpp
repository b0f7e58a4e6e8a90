// Tests of incoming requests: what a stream gets for a malformed, oversized, unfinished or
// failing request, and how many streams a peer may have open at once.
#include "korvo_client/tolka/node/inbound.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "korvo_client/tolka/node/node_test_support.h"

namespace korvo_client::tolka::node::testing {
namespace {

// Talks to a node over raw streams, so that a test can send bytes the node's own client would not:
// malformed, oversized or left unfinished. `serve` must run first, as it starts the node and opens
// the one connection the other helpers use. `send` opens a new stream for each request, `reply`
// reads a stream to its end, and `exchange` does both.
class InboundTest : public NodeNetTest {
 protected:
  // Node B serving `service` with `config`, and a bare endpoint connected to it.
  void serve(std::shared_ptr<Service> service, NodeConfig config = {}) {
    b_ = node(std::move(service), config);
    client_ = bare().endpoint;
    auto connection = client_->connect(b_->addr(), kAlpn, in(kGenerous));
    ASSERT_TRUE(connection.has_value()) << connection.error().message();
    connection_ = *connection;
  }

  // Opens a stream and sends `request`, finished or not.
  korvo_p2p::BiStream send(std::string_view request, bool finish = true) {
    auto stream = connection_->open_bi(in(kGenerous));
    EXPECT_TRUE(stream.has_value());
    // An empty stream tells `exchange` that there is nothing to read from. The result of the write
    // below is ignored because the node may give up on an oversized request early; the reply is
    // what counts.
    if (!stream) return {};
    (void)stream->send->write_all(bytes_of(request), in(kGenerous));
    // The node reads a request to the end of the stream, so without this it keeps waiting until
    // its time limit.
    if (finish) (void)stream->send->finish();
    return std::move(*stream);
  }

  // The whole reply on `stream`; "(failed: …)" when it cannot be read.
  static std::string reply(korvo_p2p::BiStream& stream) {
    auto body = stream.recv->read_to_end(1u << 20, in(kGenerous));
    // An empty string means the stream ended cleanly without a reply; a failed read gets a text of
    // its own, so the two cannot be confused.
    return body ? text_of(*body) : "(failed: " + body.error().message() + ")";
  }

  std::string exchange(std::string_view request) {
    auto stream = send(request);
    return stream.recv ? reply(stream) : "(no stream)";
  }

  // Members are destroyed in reverse order, so the connection and the client are let go before the
  // node.
  std::optional<Node> b_;
  std::shared_ptr<korvo_p2p::StreamEndpoint> client_;
  std::shared_ptr<korvo_p2p::Connection> connection_;
};

// A request of exactly `size` bytes: {"method":"echo","params":{"pad":"xx…"}}.
std::string request_of_size(std::size_t size) {
  // The frame is 37 bytes, and the rest is padding. The subtraction is unsigned, so `size` must be
  // at least 37.
  const std::string frame = R"({"method":"echo","params":{"pad":""}})";
  return R"({"method":"echo","params":{"pad":")" + std::string(size - frame.size(), 'x') +
         R"("}})";
}

std::shared_ptr<TableService> echo_service() {
  auto service = health_service();
  service->on("echo", [](const Json& params) {
    // Answers with the length of the pad, not the pad itself: the reply stays short and still
    // proves that the whole request arrived.
    return Json{{"pad", params.value("pad", std::string()).size()}};
  });
  // The return type is written out because a body that only throws would be deduced as void.
  service->on("boom", [](const Json&) -> std::expected<Json, wire::WireError> {
    throw std::runtime_error("boom");
  });
  service->on("refuse", [](const Json&) -> std::expected<Json, wire::WireError> {
    return std::unexpected(wire::WireError("not_owner", "You do not own it."));
  });
  return service;
}

TEST_P(InboundTest, EachRequestGetsItsReplyOrTheRightRefusal) {
  // At the limit the pad is 1,048,576 - 37 = 1,048,539 characters, the number the echo must
  // return.
  const std::size_t kLimit = NodeConfig{}.max_request;
  ASSERT_EQ(kLimit, 1'048'576u);
  const std::string bad_request =
      R"({"error":{"code":"bad_request","message":"A request is a JSON object with a method and optional params."}})";
  const struct {
    const char* name;
    std::string request;
    std::string reply;
  } kCases[] = {
      {"health", R"({"method":"health"})", R"({"result":{"name":"test"}})"},
      {"the service's refusal", R"({"method":"refuse","params":null})",
       R"({"error":{"code":"not_owner","message":"You do not own it."}})"},
      {"an unknown method", R"({"method":"nope","params":{}})",
       R"({"error":{"code":"unknown_method","message":"nope"}})"},
      {"an array", "[1,2]", bad_request},
      {"params that are not an object", R"({"method":"health","params":[1]})", bad_request},
      {"nothing", "", bad_request},
      {"the service throws", R"({"method":"boom"})",
       R"({"error":{"code":"internal","message":"Something went wrong."}})"},
      {"exactly the limit", request_of_size(kLimit),
       R"({"result":{"pad":)" + std::to_string(kLimit - 37) + "}}"},
      {"one byte past the limit", request_of_size(kLimit + 1), ""},
  };
  serve(echo_service());
  // The cases share one connection, so those after a refusal or the throw also show that it still
  // serves.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exchange(c.request), c.reply);
  }
}

TEST_P(InboundTest, AFailingServiceSpoilsOnlyItsOwnStream) {
  serve(echo_service());
  std::vector<korvo_p2p::BiStream> streams;
  for (const char* method : {"health", "boom", "health", "boom", "health"}) {
    // All five requests are sent before any reply is read, so a fault in one has the others around
    // it to disturb.
    streams.push_back(send(R"({"method":")" + std::string(method) + R"("})"));
  }
  for (std::size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reply(streams[i]),
              i % 2 == 0 ? R"({"result":{"name":"test"}})"
                         : R"({"error":{"code":"internal","message":"Something went wrong."}})");
  }
  // A new stream on the same connection is still answered after both faults.
  EXPECT_EQ(exchange(R"({"method":"health"})"), R"({"result":{"name":"test"}})");
}

TEST_P(InboundTest, AnUnfinishedRequestGetsNoReplyOnceItsTimeIsUp) {
  NodeConfig config;
  // Shortened from the default of 30 s to keep the test quick.
  config.request_timeout = 300ms;
  serve(echo_service(), config);
  const auto started = Clock::now();
  // The JSON is complete, but the stream is not finished, so the node must not answer it yet.
  auto stream = send(R"({"method":"health"})", false);
  EXPECT_EQ(reply(stream), "");
  // The clock was started before the request was sent, so an earlier end would mean the node had
  // not waited its full time.
  EXPECT_GE(Clock::now() - started, 300ms);
}

TEST_P(InboundTest, ASeventeenthOpenStreamWaitsUntilOneOfTheSixteenEnds) {
  const std::uint32_t kStreams = NodeConfig{}.max_incoming_streams;
  ASSERT_EQ(kStreams, 16u);
  serve(echo_service());
  const std::string request = R"({"method":"health"})";
  std::vector<korvo_p2p::BiStream> open;
  // Each stream sends only `{"met` and stays open, which holds all sixteen places. The default 30
  // s request limit is far longer than the 500 ms wait below, so no place frees itself meanwhile.
  for (std::uint32_t i = 0; i < kStreams; ++i) open.push_back(send(request.substr(0, 5), false));
  // The handlers now all wait for the rest of their requests.
  auto seventeenth = connection_->open_bi(in(500ms));
  ASSERT_FALSE(seventeenth.has_value());
  EXPECT_TRUE(seventeenth.error().is<korvo_p2p::Error::TimedOut>())
      << seventeenth.error().message();

  // Sends the rest from byte 5 on, so the first handler gets a whole request and can end.
  ASSERT_TRUE(open[0].send->write_all(bytes_of(request.substr(5)), in(kGenerous)).has_value());
  ASSERT_TRUE(open[0].send->finish().has_value());
  EXPECT_EQ(reply(open[0]), R"({"result":{"name":"test"}})");
  // Lets go of this side's ends of the finished stream before another one is opened in its place.
  open[0] = {};
  EXPECT_EQ(exchange(request), R"({"result":{"name":"test"}})");
}

// Runs the fixture's tests on both nets. The test below needs no net and belongs to a separate
// suite.
INSTANTIATE_TEST_SUITE_P(Net, InboundTest, kBothNets, NodeNetTest::name_of);

TEST(Inbound, ShowsItsServiceInItsDebugText) {
  // The pool is there only because the constructor takes one; nothing is submitted to it.
  Inbound inbound(health_service(), std::make_shared<BlockingPool>(BlockingPoolOptions{"t"}), {});
  EXPECT_EQ(inbound.debug_text(), "Inbound { service: TableService }");
}

}  // namespace
}  // namespace korvo_client::tolka::node::testing
