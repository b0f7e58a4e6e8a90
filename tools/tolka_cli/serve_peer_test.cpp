// Tests of `tolka-cli serve`: the local peer of one home served through the command line, called
// from another home's `tolka-cli call` over 127.0.0.1, and driven by commands on its input.
#include "tools/tolka_cli/serve_peer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/identity.h"
#include "testing/temp_dir.h"
#include "tools/tolka_cli/served_peer_test_support.h"
#include "tools/tolka_cli/tolka_cli.h"

namespace tolka_cli {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;
using korvo_testing::TempDir;
using testing::ServedPeer;

// Drives a served peer from both sides: commands go to its input, and calls reach it from a second
// home through run(). The single test is one long conversation in which later steps rely on
// earlier ones: the caller is refused as a stranger, added as a contact, then heard. Since the
// peer's lines are read one by one with next(), the test fixes their order as well as their
// content.
struct Called {
  int status;
  std::string out;
  std::string err;
};

Called call(const std::string& home, const std::string& ticket, const char* method,
            const char* params) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = run({"call", "--home", home, ticket, method, params}, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(TolkaCliServe, ServesTheLocalPeerOfAHomeAndTakesCommands) {
  TempDir tmp;
  const std::string home_a = (tmp.path() / "a").string();
  const std::string home_b = (tmp.path() / "b").string();
  ServedPeer b(home_b);
  const Json hello = b.next();
  // Stops here with the peer's error text if no first line came, as the members read below would
  // not exist.
  ASSERT_TRUE(hello.is_object()) << b.err();
  EXPECT_EQ(hello["id"], korvo_client::tolka::node::device_id(fs::path(home_b) / "tolka").value());
  const std::string ticket = hello["ticket"].get<std::string>();

  const Called stranger = call(home_a, ticket, "chat.send", R"({"content":"hi"})");
  EXPECT_EQ(stranger.status, 1);
  EXPECT_EQ(stranger.err,
            "tolka-cli: refused: unauthorized: That korvo has not added this device as a "
            "contact, so it does not take your messages yet.\n");
  const std::string a = korvo_client::tolka::node::device_id(fs::path(home_a) / "tolka").value();
  // The refused stranger still causes a knock, and that event is printed before the line of the
  // answered request.
  EXPECT_EQ(b.next(), (Json{{"event", "knock"}, {"id", a}}));
  EXPECT_EQ(b.next()["error"]["code"], "unauthorized");

  b.send(R"({"command":"add","id":")" + a + R"(","name":"A"})");
  EXPECT_EQ(b.next(), (Json{{"done", "add"}}));
  const Called line = call(home_a, ticket, "chat.send", R"({"content":"hi","requestId":"r1"})");
  EXPECT_EQ(line.out, "{}\n") << line.err;
  // One accepted message gives three lines in this order: the wake, the event with the name given
  // by "add", and the answered request.
  EXPECT_EQ(b.next(), (Json{{"wake", true}}));
  EXPECT_EQ(b.next(),
            (Json{{"event", "line"}, {"thread", a}, {"from", a}, {"who", "A"}, {"text", "hi"}}));
  EXPECT_EQ(b.next(), (Json{{"request", "chat.send"},
                            {"from", a},
                            {"params", {{"content", "hi"}, {"requestId", "r1"}}},
                            {"result", Json::object()}}));
  b.send(R"({"command":"heard"})");
  EXPECT_EQ(b.next(), (Json{{"heard", {a}}}));

  b.send(R"({"command":"taking_calls","on":false})");
  EXPECT_EQ(b.next(), (Json{{"done", "taking_calls"}}));
  EXPECT_EQ(call(home_a, ticket, "health", "{}").err,
            "tolka-cli: refused: unavailable: That korvo is not taking calls.\n");
  // The contact wakes the peer again, although its call is refused, because the "heard" command
  // above has already taken the earlier entry.
  EXPECT_EQ(b.next(), (Json{{"wake", true}}));
  EXPECT_EQ(b.next()["error"]["code"], "unavailable");

  const struct {
    const char* command;
    Json answer;
  } kCommands[] = {
      {R"({"command":"daemons","list":[{"id":"x","name":"bot"}]})", {{"done", "daemons"}}},
      {R"({"command":"daemons","list":[{"id":"x"}]})",
       {{"error", "each agent needs a string \"id\" and \"name\""}}},
      {R"({"command":"attach","channel":"0123456789abcdef","agent":"x"})",
       {{"error", "no channel 0123456789abcdef"}}},
      {R"({"command":"accept","id":"nobody"})", {{"error", "no request of nobody is waiting"}}},
      {R"({"command":"remove","id":"x"})", {{"done", "remove"}}},
      {R"({"command":"fly"})", {{"error", "unknown command \"fly\""}}},
      {R"([1])", {{"error", "a command is one JSON object"}}},
  };
  // The commands go to the same peer in turn, which also shows that a failed one does not end the
  // loop. Removing the unknown id "x" counts as done, while accepting an unknown one is an error.
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.command);
    b.send(c.command);
    EXPECT_EQ(b.next(), c.answer);
  }
  // Ending the input is the normal way to stop, hence status 0. The discarded value after it shows
  // that no unread line was left over.
  EXPECT_EQ(b.finish(), 0) << b.err();
  EXPECT_TRUE(b.next().is_discarded());
}

}  // namespace
}  // namespace tolka_cli
