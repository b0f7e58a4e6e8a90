/*
 * Checks LineReader against a scripted in-memory stream, so no test needs a network or a real
 * wait. Each test queues steps (bytes, an end or an error), and the reader pulls them through
 * read_some while the stream records how much each read asked for. Most tests collect the outcomes
 * as strings with drain and compare them with a table. The others call next directly, to look at
 * the error type or at what stays buffered.
 */
#include "korvo_p2p/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace korvo_p2p {
namespace {

// A receive stream that plays a script: byte runs (handed out at most as much as a read asks),
// the end, or an error. With the script used up, a read times out as a quiet peer's would.
class ScriptedStream final : public RecvStream {
 public:
  struct End {};
  using Step = std::variant<std::string, End, Error>;

  // Public, so that a test can queue more steps between two calls of next and play a peer that
  // resumes.
  std::deque<Step> steps;
  std::vector<std::size_t> asked;  // the size of every read

  // The deadline is ignored: a used-up script times out at once, which keeps the tests fast.
  std::expected<std::size_t, Error> read_some(std::span<std::uint8_t> out, Deadline) override {
    asked.push_back(out.size());
    if (steps.empty()) return std::unexpected(Error::TimedOut{"reading a stream"});
    // The end step is not popped, so every later read reports the end again.
    if (std::holds_alternative<End>(steps.front())) return 0;
    if (auto* e = std::get_if<Error>(&steps.front())) {
      // Copied before the pop, because `e` points into the step being removed.
      Error err = *e;
      steps.pop_front();
      return std::unexpected(err);
    }
    auto& run = std::get<std::string>(steps.front());
    // What does not fit stays at the front for the next read: with a chunk of 1, "ab\ncd\n" takes
    // six reads.
    const std::size_t n = std::min(out.size(), run.size());
    std::copy_n(run.begin(), n, out.begin());
    run.erase(0, n);
    if (run.empty()) steps.pop_front();
    return n;
  }
  // LineReader calls only read_some; this override just completes the interface.
  std::expected<std::vector<std::uint8_t>, Error> read_to_end(std::size_t, Deadline) override {
    return std::unexpected(Error::invalid("not used"));
  }
  void stop(std::uint64_t) override {}
};

// Every outcome until the first error (as its message) or the second end.
std::vector<std::string> drain(LineReader& reader) {
  std::vector<std::string> out;
  int ends = 0;
  // Going on to a second end shows that the end repeats. A script without an end step still stops
  // the loop, through the timeout error.
  while (ends < 2) {
    auto line = reader.next();
    if (!line) {
      out.push_back("error: " + line.error().message());
      break;
    }
    if (!*line) {
      ++ends;
      out.push_back("<end>");
    } else {
      out.push_back(**line);
    }
  }
  return out;
}

// In the split case the first read leaves "b" behind after "a"; the next call finds no line feed
// in it, reads "c\n" and joins them to "bc".
TEST(LineReader, SplitsLinesWhereverTheReadsFall) {
  const struct {
    const char* name;
    std::vector<std::string> runs;
    std::size_t chunk;
    std::vector<std::string> want;
  } kCases[] = {
      {"one read", {"a\nbc\n"}, 64, {"a", "bc", "<end>", "<end>"}},
      {"split across reads", {"a\nb", "c\n"}, 64, {"a", "bc", "<end>", "<end>"}},
      {"tiny chunks", {"ab\ncd\n"}, 1, {"ab", "cd", "<end>", "<end>"}},
      // Blank and white-space lines come back as they are; the caller decides what they mean.
      {"blank lines", {"\n  \r\n{\"a\":1}\r\n"}, 4, {"", "  \r", "{\"a\":1}\r", "<end>", "<end>"}},
      {"unterminated end is dropped", {"x\ny"}, 64, {"x", "<end>", "<end>"}},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    ScriptedStream stream;
    for (const auto& r : k.runs) stream.steps.push_back(r);
    stream.steps.push_back(ScriptedStream::End{});
    LineReader reader(stream, {.max_line = 1024, .chunk = k.chunk});
    EXPECT_EQ(drain(reader), k.want);
    // The reader asks for a full chunk every time, however little the stream hands out.
    for (std::size_t asked : stream.asked) EXPECT_EQ(asked, k.chunk);
  }
}

TEST(LineReader, AQuietPeerTimesOutAndKeepsThePartialLine) {
  ScriptedStream stream;
  stream.steps.push_back(std::string("par"));
  LineReader reader(stream);
  auto first = reader.next(std::chrono::milliseconds(1));
  ASSERT_FALSE(first.has_value());
  EXPECT_TRUE(first.error().is<Error::TimedOut>());
  // The three bytes of "par" outlive the error, so the next call searches only the new "tial\n"
  // and returns the joined line.
  EXPECT_EQ(reader.buffered(), 3u);
  stream.steps.push_back(std::string("tial\n"));
  auto second = reader.next();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->value_or("<end>"), "partial");
}

TEST(LineReader, StreamErrorsPassThrough) {
  ScriptedStream stream;
  stream.steps.push_back(std::string("a\n"));
  stream.steps.push_back(Error::Reset{3});
  LineReader reader(stream);
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"a", "error: stream reset by peer (code 3)"}));
}

// With a chunk of 3, the third read brings the buffer to 9 bytes. In the first row the ninth is
// the line feed, so the line is 8 long and passes; in the others it is another 'x', and the line
// is refused before any line feed is seen.
TEST(LineReader, RefusesALinePastTheLimitForGood) {
  const struct {
    const char* name;
    std::string run;
    std::vector<std::string> want;
  } kCases[] = {
      {"exactly the limit", std::string(8, 'x') + "\n", {std::string(8, 'x'), "<end>", "<end>"}},
      {"one byte more", std::string(9, 'x') + "\nok\n", {"error: stream too long"}},
      {"unterminated past the limit", std::string(20, 'x'), {"error: stream too long"}},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    ScriptedStream stream;
    stream.steps.push_back(k.run);
    stream.steps.push_back(ScriptedStream::End{});
    LineReader reader(stream, {.max_line = 8, .chunk = 3});
    EXPECT_EQ(drain(reader), k.want);
    // Sticky: the refusal does not let the next call slip past the oversized line.
    if (k.want.front().starts_with("error")) {
      auto again = reader.next();
      ASSERT_FALSE(again.has_value());
      EXPECT_TRUE(again.error().is<Error::TooLong>());
    }
    // A read starts only while at most 8 bytes are pending and adds at most 3, so 11 is the most
    // that can be held; the bound leaves one to spare.
    EXPECT_LE(reader.buffered(), 8u + 3u + 1u);
  }
}

// The first 256 reads of 64 KiB bring exactly the limit, which is still allowed without a line
// feed. Read 257 adds the single "y" and tips it over.
TEST(LineReader, DefaultsReadSixtyFourKibAndStopPastSixteenMib) {
  ScriptedStream stream;
  stream.steps.push_back(std::string(16u << 20, 'x'));
  stream.steps.push_back(std::string("y"));  // the byte past 16,777,216
  LineReader reader(stream);
  auto line = reader.next();
  ASSERT_FALSE(line.has_value());
  const auto* too_long = line.error().get_if<Error::TooLong>();
  ASSERT_NE(too_long, nullptr) << line.error().message();
  EXPECT_EQ(too_long->limit, 16u << 20);
  // The refusal keeps the bytes, so the count shows that reading stopped one byte past the limit.
  EXPECT_EQ(reader.buffered(), (16u << 20) + 1);
  EXPECT_TRUE(std::all_of(stream.asked.begin(), stream.asked.end(),
                          [](std::size_t n) { return n == 64u << 10; }));
}

}  // namespace
}  // namespace korvo_p2p
