// korvo_client/uhp_stream_test.cpp — the request API client's streams: the observer's frames,
// the event stream, error lines that end a reader, and the line reader's reassembly and limit.
#include "korvo_client/uhp.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/uhp_test_support.h"
#include "testing/json_line_server.h"

namespace korvo_client::uhp {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::TempDir;
using uhp_test::drain;
using uhp_test::LocalApi;

const TerminalInfo kTerminal{"t", "%1", "", "", ""};

TEST(Observer, DeliversFramesAndSkipsEverythingElseUntilTheEnd) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply::raw(
        "{\"id\":\"1\",\"result\":{\"subscribed\":true}}\n"
        "{\"event\":\"terminal.output\",\"data\":{\"text\":\"no\"}}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"text\":\"$ ls\\n\",\"content_revision\":7,"
        "\"lines\":2,\"truncated\":true}}\n"
        "[1]\n"
        "{\"event\":5}\n"
        "{\"event\":\"terminal.frame\"}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"lines\":65537,\"content_revision\":-1,"
        "\"text\":3,\"truncated\":\"yes\"}}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"content_revision\":1.5}}\n"
        "{\"event\":\"terminal.frame\",\"data\":\"x\"}");
  });
  auto observer = api.client.observe("g", kTerminal, 60, false);
  ASSERT_TRUE(observer);
  std::vector<TerminalFrame> frames;
  for (;;) {
    auto next = observer->next_frame();
    ASSERT_TRUE(next) << next.error().message();
    if (!*next) break;
    frames.push_back(std::move(**next));
  }
  EXPECT_EQ(frames,
            (std::vector<TerminalFrame>{{"$ ls\n", 7, 2, true}, {}, {"", 0, 1, false}, {}, {}}));
  EXPECT_EQ(observer->next_frame().value(), std::nullopt);  // finished stays finished
}

TEST(EventStream, DeliversEveryNamedEventWithItsSequenceAndData) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply::raw(
        "{\"id\":\"1\",\"result\":null}\n"
        "{\"event\":\"pane.focus\",\"sequence\":42,\"data\":{\"pane\":\"%1\"}}\n"
        "\"just text\"\n"
        "{\"event\":\"tab.new\",\"sequence\":-3}\n"
        "{\"sequence\":44,\"data\":1}\n"
        "{\"event\":\"terminal.frame\",\"sequence\":43.0,\"data\":[1,2]}\n");
  });
  auto events = api.client.subscribe_after(41);
  ASSERT_TRUE(events);
  EXPECT_EQ(drain(*events), (std::vector<UhpEvent>{{"pane.focus", Json{{"pane", "%1"}}, 42},
                                                   {"tab.new", Json(), 0},
                                                   {"terminal.frame", Json{1, 2}, 0}}));
}

TEST(EventStream, LineArrivesWhileTheStreamStaysOpen) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply{"{\"event\":\"agent.changed\",\"sequence\":1}\n", false};
  });
  auto events = api.client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  auto next = events->next_event();
  ASSERT_TRUE(next) << next.error().message();
  EXPECT_EQ(*next, (UhpEvent{"agent.changed", Json(), 1}));
}

TEST(StreamReaders, ErrorLinesEndTheReader) {
  const struct {
    std::string_view name;
    std::string line;
    std::string error;
    bool observer_only;
  } kCases[] = {
      {"error with message", R"({"id":"1","error":{"code":"gone","message":"terminal gone"}})",
       "control API error: terminal gone", false},
      {"error as a string", R"({"event":"terminal.frame","error":"x"})",
       "control API error: uhp error", false},
      {"not JSON", "nope", "control API error: invalid literal at byte 0", false},
      {"bare line feed", "", "control API error: unexpected end of input at byte 1", false},
      {"not UTF-8", "{\"event\":\"\xc3\"}", "transport error: stream did not contain valid UTF-8",
       false},
      {"resync", R"({"event":"terminal.resync_required","data":{}})",
       "control API error: terminal stream fell behind and must resync", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A good line first: the error comes from the line, not from the start of the stream.
    LocalApi api([&](const korvo_testing::Request&) {
      return Reply::raw("{\"event\":\"terminal.frame\"}\n" + c.line + "\n");
    });
    auto observer = api.client.observe("g", kTerminal, 1, false);
    ASSERT_TRUE(observer);
    ASSERT_TRUE(observer->next_frame().value());
    auto failed = observer->next_frame();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), c.error);
    EXPECT_EQ(observer->next_frame().value(), std::nullopt);

    if (c.observer_only) continue;
    auto events = api.client.subscribe_after(std::nullopt);
    ASSERT_TRUE(events);
    ASSERT_TRUE(events->next_event().value());
    auto event_failed = events->next_event();
    ASSERT_FALSE(event_failed);
    EXPECT_EQ(event_failed.error().message(), failed.error().message());
    EXPECT_EQ(events->next_event().value(), std::nullopt);
  }
}

// A reader over the bytes that a local stand-in server writes after the request line.
LineReader reader_of(const LocalApi& api, std::size_t limit) {
  auto stream = control::Endpoint(control::UnixEndpoint{api.dir.path() / "dasko.sock"}).open();
  EXPECT_TRUE(stream);
  const std::uint8_t request[] = {'{', '}', '\n'};
  EXPECT_TRUE(stream->write_all(request));
  return LineReader(std::make_shared<const transport::Stream>(std::move(*stream)), limit);
}

TEST(LineReader, ReassemblesLinesAcrossBuffersAndStopsPastTheLimit) {
  const std::string big(kReadBuffer * 2 + 100, 'x');  // spans three buffer fills
  const struct {
    std::string_view name;
    std::string bytes;
    std::size_t limit;
    std::vector<std::string> lines;  // before the end of the stream or the failure
    bool too_large;
  } kCases[] = {
      {"short lines",
       "a\nbc\n\nlast",
       control::kMaxReplyLine,
       {"a\n", "bc\n", "\n", "last"},
       false},
      {"long line under the limit",
       "a\n" + big + "\nb\n",
       control::kMaxReplyLine,
       {"a\n", big + "\n", "b\n"},
       false},
      {"long line at the limit", big + "\nb", big.size(), {big + "\n", "b"}, false},
      {"long line past the limit", "a\n" + big + "y\nb\n", big.size(), {"a\n"}, true},
      {"unended line past the limit", big + "y", big.size(), {}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.bytes); });
    LineReader reader = reader_of(api, c.limit);
    std::vector<std::string> lines;
    for (;;) {
      reply_budget::Hold hold(reply_budget::shared());
      auto line = reader.read_line(hold);
      if (!line) {
        EXPECT_TRUE(c.too_large);
        EXPECT_EQ(line.error().message(), "control API error: reply too large");
        break;
      }
      if (line->empty()) {
        EXPECT_FALSE(c.too_large);
        break;
      }
      lines.push_back(std::move(*line));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
}  // namespace korvo_client::uhp
