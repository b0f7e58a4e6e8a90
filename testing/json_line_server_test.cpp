#include "testing/json_line_server.h"

#include <chrono>
#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "korvo_client/transport.h"
#include "testing/temp_dir.h"

namespace korvo_testing {
namespace {

using namespace std::chrono_literals;
using korvo_client::transport::Stream;

std::string read_some(const Stream& stream) {
  std::uint8_t buffer[256];
  auto n = stream.read(buffer);
  return n ? std::string(buffer, buffer + *n) : std::string("<error>");
}

void write_line(const Stream& stream, std::string line) {
  line.push_back('\n');
  ASSERT_TRUE(
      stream.write_all(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size())));
}

TEST(LiveReply, PushesLinesUntilTheClientClosesAndReportsTheClose) {
  TempDir dir;
  auto live = std::make_shared<LiveReply>();
  JsonLineServer server(dir.path() / "api.sock",
                        [&](const Request&) { return Reply::stream(live, "first\n"); });
  EXPECT_FALSE(live->wait_open(10ms));
  {
    auto stream = Stream::connect(dir.path() / "api.sock");
    ASSERT_TRUE(stream);
    write_line(*stream, R"({"id":"1","method":"events.subscribe","params":{}})");
    EXPECT_EQ(read_some(*stream), "first\n");
    ASSERT_TRUE(live->wait_open(5s));
    ASSERT_TRUE(live->push(R"({"event":"a"})"));
    EXPECT_EQ(read_some(*stream), "{\"event\":\"a\"}\n");
    EXPECT_FALSE(live->wait_closed(20ms));
    EXPECT_FALSE(live->closed());
  }
  EXPECT_TRUE(live->wait_closed(5s));
  EXPECT_FALSE(live->push("late", 10ms));
  EXPECT_EQ(server.lines().size(), 1u);
}

TEST(LiveReply, EndsWhenTheServerGoes) {
  TempDir dir;
  auto live = std::make_shared<LiveReply>();
  auto stream = [&] {
    JsonLineServer server(dir.path() / "api.sock",
                          [&](const Request&) { return Reply::stream(live); });
    auto s = Stream::connect(dir.path() / "api.sock");
    EXPECT_TRUE(s);
    if (s) write_line(*s, "{}");
    EXPECT_TRUE(live->wait_open(5s));
    return s;
  }();
  EXPECT_TRUE(live->closed());
  ASSERT_TRUE(stream);
  EXPECT_EQ(read_some(*stream), "");  // the server's end closed the connection
}

TEST(LiveReply, CloseEndsTheConnectionFromTheServersSide) {
  TempDir dir;
  auto live = std::make_shared<LiveReply>();
  JsonLineServer server(dir.path() / "api.sock",
                        [&](const Request&) { return Reply::stream(live); });
  auto stream = Stream::connect(dir.path() / "api.sock");
  ASSERT_TRUE(stream);
  write_line(*stream, "{}");
  ASSERT_TRUE(live->wait_open(5s));
  live->close();
  EXPECT_EQ(read_some(*stream), "");
  EXPECT_TRUE(live->wait_closed(5s));
  EXPECT_FALSE(live->push("late", 10ms));
}

}  // namespace
}  // namespace korvo_testing
