#include "korvo_client/coalesce.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/codec.h"
#include "korvo_client/unique_fd.h"
#include "testing/temp_dir.h"

namespace korvo_client::coalesce {
namespace {

using namespace std::chrono_literals;
using channel::ChannelError;
using connection::kBatchIdleGap;
using connection::kBatchWindow;

SessionEvent notice(std::string text) {
  return ServerMessage{server_message::Notice{std::move(text)}};
}

std::string text_of(const SessionEvent& event) {
  return std::get<server_message::Notice>(std::get<ServerMessage>(event)).text;
}

// The reader as the coalescer sees it, on a clock that moves only when the coalescer waits:
// each event arrives at its instant after the batch opened, and the reader's hint is what the
// script says it was at that instant.
class ScriptedReader final : public BatchSource {
 public:
  struct Arrival {
    Clock::duration at;
    SessionEvent event;
  };
  struct Hint {
    Clock::duration from;  // the hint holds from this instant on
    bool more;
  };
  ScriptedReader(std::vector<Arrival> arrivals, std::vector<Hint> hints, bool reader_gone = false)
      : arrivals_(arrivals.begin(), arrivals.end()),
        hints_(std::move(hints)),
        reader_gone_(reader_gone) {}

  Clock::time_point now() const override { return start_ + elapsed_; }
  std::expected<SessionEvent, ChannelError> next_within(Clock::duration wait) override {
    waits_.push_back(wait);
    // A reader that is gone with nothing queued answers at once, as the channel does.
    if (reader_gone_ && arrivals_.empty()) return std::unexpected(ChannelError::Disconnected);
    if (!arrivals_.empty() && arrivals_.front().at <= elapsed_ + wait) {
      elapsed_ = std::max(elapsed_, arrivals_.front().at);
      SessionEvent event = std::move(arrivals_.front().event);
      arrivals_.pop_front();
      return event;
    }
    elapsed_ += wait;
    return std::unexpected(ChannelError::Timeout);
  }
  bool more_pending() const override {
    bool more = false;
    for (const Hint& h : hints_) {
      if (h.from <= elapsed_) more = h.more;
    }
    return more;
  }

  Clock::duration elapsed() const { return elapsed_; }
  const std::vector<Clock::duration>& waits() const { return waits_; }

 private:
  const Clock::time_point start_{};
  Clock::duration elapsed_{0};
  std::deque<Arrival> arrivals_;
  std::vector<Hint> hints_;
  bool reader_gone_;
  std::vector<Clock::duration> waits_;
};

TEST(GatherBatch, ALoneFrameGoesOnAfterTheIdleGapNotTheWindow) {
  // The reader waits on an idle socket with nothing in hand: one wait of the idle gap, and the
  // batch is closed 3 ms after the frame, not after 12 (nor 24, as when the hint stayed up).
  ScriptedReader reader({}, {{0ms, false}});
  const auto batch = gather_batch(notice("echo"), reader);
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(reader.elapsed(), kBatchIdleGap);
  EXPECT_EQ(reader.waits(), std::vector<Clock::duration>{kBatchIdleGap});
}

TEST(GatherBatch, GroupsABurstAndClosesAtTheWindowOrTheSilence) {
  using A = ScriptedReader::Arrival;
  const struct {
    const char* name;
    std::vector<A> arrivals;
    std::vector<ScriptedReader::Hint> hints;
    std::vector<std::string> batch;
    Clock::duration closed_after;
  } kCases[] = {
      {"frames 1 ms apart, each already in hand, join until the window closes, with the one "
       "being read then",
       {{1ms, notice("b")}, {2ms, notice("c")}, {13ms, notice("d")}, {14ms, notice("e")}},
       {{0ms, true}},
       {"a", "b", "c", "d"},
       13ms},
      {"a frame within the idle gap joins; silence after it closes the batch",
       {{2ms, notice("b")}, {9ms, notice("c")}},
       {{0ms, false}},
       {"a", "b"},
       5ms},
      {"a frame half read keeps the batch open past the idle gap",
       {{7ms, notice("b")}},
       {{0ms, true}, {7ms, false}},
       {"a", "b"},
       10ms},
      {"a frame stalled in its read holds the batch one more window at most",
       {},
       {{0ms, true}},
       {"a"},
       24ms},
      {"Closed ends the batch at once",
       {{1ms, SessionEvent{connection::Closed{"gone"}}}, {2ms, notice("late")}},
       {{0ms, true}},
       {"a", "Closed"},
       1ms},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedReader reader(c.arrivals, c.hints);
    std::vector<std::string> got;
    for (const auto& event : gather_batch(notice("a"), reader)) {
      got.push_back(std::holds_alternative<connection::Closed>(event) ? "Closed" : text_of(event));
    }
    EXPECT_EQ(got, c.batch);
    EXPECT_EQ(reader.elapsed(), c.closed_after);
  }
}

TEST(GatherBatch, AReaderThatIsGoneEndsTheBatch) {
  ScriptedReader reader({}, {{0ms, true}}, /*reader_gone=*/true);
  EXPECT_EQ(gather_batch(notice("a"), reader).size(), 1u);
  EXPECT_EQ(reader.elapsed(), 0ms);
}

// A connected pair of Unix sockets: the reader's stream and the daemon's end.
struct SocketPair {
  korvo_testing::TempDir dir;
  UniqueFd daemon;
  std::optional<transport::Stream> stream;

  SocketPair() {
    const auto path = dir.path() / "s.sock";
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener.get(), 1), 0);
    auto connected = transport::Stream::connect(path);
    EXPECT_TRUE(connected) << connected.error().message();
    if (connected) stream.emplace(std::move(*connected));
    daemon = UniqueFd(::accept(listener.get(), nullptr, nullptr));
  }
  void write(std::span<const std::uint8_t> bytes) const {
    ASSERT_EQ(::write(daemon.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
};

std::vector<std::uint8_t> frame_of(const ServerMessage& message) {
  std::vector<std::uint8_t> payload;
  codec::encode(message, payload);
  const auto n = static_cast<std::uint32_t>(payload.size());
  std::vector<std::uint8_t> frame = {
      static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
      static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

bool becomes(const std::atomic<bool>& flag, bool value) {
  for (int i = 0; i < 500 && flag.load() != value; ++i) std::this_thread::sleep_for(2ms);
  return flag.load() == value;
}

TEST(ReadFrames, MorePendingOnlyWhileBytesOfANextFrameAreInHand) {
  SocketPair pair;
  ASSERT_TRUE(pair.stream);
  std::atomic<bool> more_pending = false;
  auto [to_coalescer, from_reader] = channel::unbounded<SessionEvent>();
  std::thread reader([&, tx = std::move(to_coalescer)] {
    framing::FrameReader frames(*pair.stream);
    read_frames(frames, codec::kProtocolVersion, more_pending, tx);
  });

  // A lone frame: sent on with the hint down, and the reader waits on the idle socket with it
  // down.
  pair.write(frame_of(server_message::Notice{"lone"}));
  auto lone = from_reader.recv_timeout(5s);
  ASSERT_TRUE(lone);
  EXPECT_EQ(text_of(*lone), "lone");
  EXPECT_FALSE(more_pending.load());

  // Two frames in one read: the first goes on with the hint up, the second with it down.
  auto two = frame_of(server_message::Notice{"first"});
  const auto second = frame_of(server_message::Notice{"second"});
  two.insert(two.end(), second.begin(), second.end());
  // Half of a frame: the rest is on its way, so the hint is up while the reader waits for it.
  const auto split = frame_of(server_message::Notice{"split"});
  two.insert(two.end(), split.begin(), split.begin() + 3);
  pair.write(two);
  ASSERT_TRUE(from_reader.recv_timeout(5s));
  ASSERT_TRUE(from_reader.recv_timeout(5s));
  EXPECT_TRUE(becomes(more_pending, true));
  pair.write(std::span(split).subspan(3));
  auto rest = from_reader.recv_timeout(5s);
  ASSERT_TRUE(rest);
  EXPECT_EQ(text_of(*rest), "split");
  EXPECT_TRUE(becomes(more_pending, false));

  // The daemon goes: Closed with the reading failure's text, and the hint stays down.
  pair.daemon = UniqueFd();
  auto closed = from_reader.recv_timeout(5s);
  ASSERT_TRUE(closed);
  EXPECT_EQ(std::get<connection::Closed>(*closed).reason, "failed to fill whole buffer");
  EXPECT_FALSE(more_pending.load());
  reader.join();
}

}  // namespace
}  // namespace korvo_client::coalesce
