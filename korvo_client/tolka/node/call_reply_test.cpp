// Tests of the replies a call reads: a refusal, text that is not a reply, and the size limit,
// and which of them drop the cached connection.
#include "korvo_client/tolka/node/node.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/node_test_support.h"

namespace korvo_client::tolka::node::testing {
namespace {

// Scripts a peer that looks up its reply by the method name of each request, so one table drives
// every case. A warm-up call opens the connection that the first case uses. After each case a
// plain follow-up call shows, by its dials, whether the connection was kept, and it leaves an open
// one for the next case.
class CallReplyTest : public NodeNetTest {};

// The text of a reply {"result": "<x…>"} of exactly `size` bytes.
std::string reply_of_size(std::size_t size) {
  // The frame is 13 bytes, so a size of 20 gives 7 x's. The subtraction is unsigned: `size` must
  // be at least 13.
  const std::string frame = R"({"result":""})";
  return R"({"result":")" + std::string(size - frame.size(), 'x') + R"("})";
}

TEST_P(CallReplyTest, RepliesAreReadAndOnlyTransportFailuresDropTheConnection) {
  const std::size_t kLimit = NodeConfig{}.max_reply;
  ASSERT_EQ(kLimit, 8'388'608u);
  const struct {
    const char* method;
    std::string reply;
    std::expected<Json, CallError> want;
    bool kept;  // the next call goes on the same connection
  } kCases[] = {
      {"refused", R"({"error":{"code":"unauthorized","message":"x"}})",
       std::unexpected(CallError::refused(wire::WireError("unauthorized", "x"))), true},
      {"empty", "", std::unexpected(CallError::unreadable()), true},
      {"not-json", "hello", std::unexpected(CallError::unreadable()), true},
      {"not-a-reply", R"({"answer":1})", std::unexpected(CallError::unreadable()), true},
      {"at-limit", reply_of_size(kLimit), Json(std::string(kLimit - 13, 'x')), true},
      {"past-limit", reply_of_size(kLimit + 1),
       std::unexpected(CallError::unreachable("stream too long")), false},
  };
  std::map<std::string, std::string> replies;
  // Methods outside the table, here "warm-up" and "next", fall through to the plain "ok" reply.
  for (const auto& c : kCases) replies[c.method] = c.reply;
  auto peer = scripted([&](korvo_p2p::BiStream& stream, const std::string& request) {
    const auto parsed = wire::parse_request(request);
    const auto it = parsed ? replies.find(parsed->method) : replies.end();
    answer(stream, it != replies.end() ? it->second : R"({"result":"ok"})");
  });
  Node a = node(health_service());
  ASSERT_TRUE(a.call(peer->addr(), "warm-up", Json::object()).has_value());

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    const auto dials_before = dials();
    const auto got = a.call(peer->addr(), c.method, Json::object());
    EXPECT_EQ(got, c.want);
    // Even the case that loses the connection is first sent on the cached one.
    EXPECT_EQ(dials() - dials_before, 0u);
    const auto recent = netlog::recent(1);
    ASSERT_EQ(recent.size(), 1u);
    // The log's `ok` is about transport: a refusal or an unreadable reply still counts as ok, and
    // only "past-limit" does not.
    EXPECT_EQ(recent[0].ok, c.want.has_value() || c.kept);

    ASSERT_TRUE(a.call(peer->addr(), "next", Json::object()).has_value());
    // The count starts before the case's own call, which added 0, so a 1 here is the follow-up's
    // dial.
    EXPECT_EQ(dials() - dials_before, c.kept ? 0u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Net, CallReplyTest, kBothNets, NodeNetTest::name_of);

}  // namespace
}  // namespace korvo_client::tolka::node::testing
