// Two `tolka-cli serve` peers on one relay on 127.0.0.1 that know each other by device ID alone:
// each finds the other through the relay's address lookup, so a line one says is taken by the
// other, and a stranger's `call` by device ID reaches a peer too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_p2p/relay_server.h"
#include "testing/temp_dir.h"
#include "tools/tolka_cli/served_peer_test_support.h"
#include "tools/tolka_cli/tolka_cli.h"

namespace tolka_cli {
namespace {

using korvo_client::Json;
using testing::ServedPeer;

// The lines the peer printed up to and including its answer to the next request it served.
Json next_request(ServedPeer& served) {
  for (Json line = served.next(); !line.is_discarded(); line = served.next()) {
    if (line.contains("request")) return line;
  }
  return Json(Json::value_t::discarded);
}

TEST(TolkaCliServeRelay, PeersKnownByDeviceIdAloneReachEachOtherThroughTheRelay) {
  auto relay = korvo_p2p::RelayServer::start({});
  ASSERT_TRUE(relay.has_value()) << relay.error().message();
  const std::string url = (*relay)->url();
  korvo_testing::TempDir tmp;
  ServedPeer a((tmp.path() / "a").string(), {"--relay", url});
  ServedPeer b((tmp.path() / "b").string(), {"--relay", url});
  const Json hello_a = a.next();
  const Json hello_b = b.next();
  ASSERT_TRUE(hello_a.is_object()) << a.err();
  ASSERT_TRUE(hello_b.is_object()) << b.err();
  const std::string id_a = hello_a["id"].get<std::string>();
  const std::string id_b = hello_b["id"].get<std::string>();
  a.send(R"({"command":"add","id":")" + id_b + R"(","name":"B"})");
  b.send(R"({"command":"add","id":")" + id_a + R"(","name":"A"})");
  ASSERT_EQ(a.next(), (Json{{"done", "add"}}));
  ASSERT_EQ(b.next(), (Json{{"done", "add"}}));

  a.send(R"({"command":"say","to":")" + id_b + R"(","text":"hello over the relay"})");
  const Json taken = next_request(b);
  EXPECT_EQ(taken["request"], "chat.send");
  EXPECT_EQ(taken["from"], id_a);
  EXPECT_EQ(taken["params"]["content"], "hello over the relay");
  EXPECT_TRUE(taken.contains("result")) << taken.dump();
  EXPECT_EQ(a.next(), (Json{{"done", "say"}}));

  a.send(R"({"command":"say","to":"#nowhere","text":"x"})");
  EXPECT_EQ(a.next(), (Json{{"error", "no contact or channel #nowhere"}}));

  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const std::string home_c = (tmp.path() / "c").string();
  EXPECT_EQ(
      run({"call", "--home", home_c, "--relay", url, id_b, "chat.send", R"({"content":"hi"})"}, in,
          out, err),
      1);
  EXPECT_TRUE(err.str().starts_with("tolka-cli: refused: unauthorized")) << err.str();
  EXPECT_EQ(next_request(b)["from"],
            korvo_client::tolka::node::device_id(tmp.path() / "c" / "tolka").value());
  EXPECT_EQ(a.finish(), 0) << a.err();
  EXPECT_EQ(b.finish(), 0) << b.err();
}

}  // namespace
}  // namespace tolka_cli
