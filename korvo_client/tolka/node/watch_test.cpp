// Tests of watches: the lines a peer sends, read one value at a time, with the blank lines, bad
// lines, silences, ends and unterminated floods that a peer may send.
#include "korvo_client/tolka/node/watch.h"

#include <gtest/gtest.h>

#include <latch>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_p2p/mem_transport.h"

namespace korvo_client::tolka::node::testing {
namespace {

// Holds both ends of a watch for the length of a test. The test's own `WatchStream` is a local and
// goes first, then `node_`, then `peer_`, so the peer outlasts everything that talks to it.
class WatchTest : public NodeNetTest {
 protected:
  // A watch on a peer that runs `script` on the watch's stream.
  WatchStream watch_with(ScriptedPeer::Script script) {
    peer_ = scripted(std::move(script));
    node_ = node(health_service());
    auto watch = node_->watch(peer_->addr(), "watch", Json::object());
    // ADD_FAILURE records the error's text and carries on, so the reason is reported before
    // `value()` is called on a result that has none.
    if (!watch) ADD_FAILURE() << ::testing::PrintToString(watch.error());
    return std::move(watch).value();
  }

  std::unique_ptr<ScriptedPeer> peer_;
  std::optional<Node> node_;
};

// Writes each text in turn, and finishes when `finish` is set; then waits for the reader.
ScriptedPeer::Script writes(std::vector<std::string> texts, bool finish) {
  // The texts are moved into the closure, so the script owns what it writes and does not depend on
  // the caller's table.
  return [texts = std::move(texts), finish](korvo_p2p::BiStream& stream, const std::string&) {
    for (const auto& t : texts) {
      // A failed write ends the script without failing the test, since a reader may give up early,
      // as in the flood test.
      if (!stream.send->write_all(bytes_of(t), in(kGenerous))) return;
    }
    // Without the finish the stream stays open, so a value that is read must have been completed
    // by its line feed and not by the end.
    if (finish) (void)stream.send->finish();
    (void)stream.send->stopped(in(kGenerous));
  };
}

// Each entry of `want` is the result of one `next` call. The writes `[1,`, `2]` and a line feed
// join into the single value [1,2], so write boundaries mean nothing. The line of 200 nested
// arrays is refused for its depth, yet the 7 after it is still read. An unterminated `{"a":1}` is
// dropped, and the end is then returned on each of three calls.
TEST_P(WatchTest, LinesReadAsValuesPastBlankAndBadLinesToTheEnd) {
  const auto value = [](Json v) { return WatchNext(std::move(v)); };
  const struct {
    const char* name;
    std::vector<std::string> writes;
    bool finish;
    std::vector<WatchNext> want;
  } kCases[] = {
      {"blank lines are skipped", {"\n", "  \r\n", "{\"a\":1}\r\n"}, false,
       {value(Json{{"a", 1}})}},
      {"a bad line is consumed", {"not json\n{\"b\":2}\n"}, true,
       {CallError::unreadable(), value(Json{{"b", 2}}), WatchEnd{}}},
      {"one line in several writes", {"[1,", "2]", "\n"}, true, {value(Json{1, 2}), WatchEnd{}}},
      {"a finish without a line feed is the end", {"{\"a\":1}"}, true,
       {WatchEnd{}, WatchEnd{}, WatchEnd{}}},
      {"too deep a line is refused", {std::string(200, '[') + std::string(200, ']') + "\n7\n"},
       true, {CallError::unreadable(), value(7), WatchEnd{}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WatchStream watch = watch_with(writes(c.writes, c.finish));
    for (const auto& want : c.want) EXPECT_EQ(watch.next(kGenerous), want);
  }
}

TEST_P(WatchTest, SilenceGivesNothingYetAndLaterDataStillArrives) {
  std::latch go(1);
  WatchStream watch = watch_with([&](korvo_p2p::BiStream& stream, const std::string&) {
    (void)stream.send->write_all(bytes_of("{\"par"), in(kGenerous));
    // The latch holds back the second half until two reads have timed out. That `{"par` and
    // `t":1}` still join into one value shows that a timeout loses nothing already read.
    go.wait();
    (void)stream.send->write_all(bytes_of("t\":1}\n"), in(kGenerous));
    (void)stream.send->stopped(in(kGenerous));
  });
  const auto started = Clock::now();
  EXPECT_EQ(watch.next(150ms), WatchNext(NothingYet{}));
  // Only a lower bound can be checked, because the wait applies to each single read: a fragment
  // arriving after 40 ms makes the call last about 190 ms.
  EXPECT_GE(Clock::now() - started, 150ms);
  EXPECT_EQ(watch.next(50ms), WatchNext(NothingYet{}));
  go.count_down();
  EXPECT_EQ(watch.next(kGenerous), WatchNext(Json{{"part", 1}}));
}

TEST_P(WatchTest, SeventeenMebibytesWithoutALineFeedAreUnreadableForGood) {
  const std::size_t kFlood = 17u << 20;
  // Guards the test's premise: if the default limit grew to 17 MiB or more, the flood would no
  // longer be too long a line.
  ASSERT_GT(kFlood, NodeConfig{}.max_watch_line);
  // The `{}` after the flood must never be returned. Unlike a line that is merely bad JSON, one
  // that is too long spoils the watch for good.
  WatchStream watch = watch_with(writes({std::string(kFlood, 'x'), "\n{}\n"}, true));
  EXPECT_EQ(watch.next(kGenerous), WatchNext(CallError::unreadable()));
  EXPECT_EQ(watch.next(kGenerous), WatchNext(CallError::unreadable()));
  EXPECT_EQ(watch.next(kGenerous), WatchNext(CallError::unreadable()));
}

TEST_P(WatchTest, AStreamThePeerAbandonsIsUnreachable) {
  WatchStream watch = watch_with([](korvo_p2p::BiStream& stream, const std::string&) {
    (void)stream.send->write_all(bytes_of("{}\n"), in(kGenerous));
    stream.send->reset(9);
  });
  const auto first = watch.next(kGenerous);
  // The line may or may not arrive before the reset overtakes it.
  if (std::holds_alternative<Json>(first)) {
    EXPECT_EQ(first, WatchNext(Json::object()));
  }
  // If the first read gave the line, the failure is due on the second; otherwise the first result
  // is already the failure and is checked as it is.
  const auto failed = std::holds_alternative<Json>(first) ? watch.next(kGenerous) : first;
  EXPECT_EQ(failed, WatchNext(CallError::unreachable("stream reset by peer (code 9)")));
}

TEST_P(WatchTest, OpeningCountsAsACallAndIsLogged) {
  const auto calls_before = calls();
  WatchStream watch = watch_with(writes({"1\n"}, true));
  // Compared as a difference, so that calls counted before this test do not matter. Nothing has
  // been read yet: opening alone must count and be logged.
  EXPECT_EQ(calls() - calls_before, 1u);
  const auto recent = netlog::recent(1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].label, "watch");
  EXPECT_EQ(recent[0].detail, peer_->addr().id.to_string().substr(0, 10));
  EXPECT_TRUE(recent[0].ok);
  EXPECT_EQ(watch.next(kGenerous), WatchNext(Json(1)));
}

INSTANTIATE_TEST_SUITE_P(Net, WatchTest, kBothNets, NodeNetTest::name_of);

TEST(WatchLifetime, TheStreamKeepsTheNodeRunningAfterItsLastHandleGoes) {
  auto net = korvo_p2p::MemNetwork::create();
  auto peer_endpoint = net->bind(korvo_p2p::SecretKey::generate(), serve_options({}));
  std::latch go(1);
  ScriptedPeer peer({peer_endpoint, peer_endpoint->addr()},
                    [&](korvo_p2p::BiStream& stream, const std::string&) {
                      go.wait();
                      (void)stream.send->write_all(bytes_of("\"late\"\n"), in(kGenerous));
                      (void)stream.send->finish();
                      (void)stream.send->stopped(in(kGenerous));
                    });
  std::optional<WatchStream> watch;
  {
    // The only handles on the node live in this block. After it, just the shared pointer inside
    // `watch` keeps the node running.
    const NodeConfig config;
    auto a = Node::attach(net->bind(korvo_p2p::SecretKey::generate(), serve_options(config)),
                          health_service(), config);
    ASSERT_TRUE(a.has_value());
    auto opened = a->watch(peer.addr(), "watch", Json::object());
    ASSERT_TRUE(opened.has_value());
    watch.emplace(std::move(*opened));
  }
  // Released only now, so the peer's line is sent and received when no `Node` handle is left.
  go.count_down();
  EXPECT_EQ(watch->next(kGenerous), WatchNext(Json("late")));
  EXPECT_EQ(watch->next(kGenerous), WatchNext(WatchEnd{}));
}

}  // namespace
}  // namespace korvo_client::tolka::node::testing
