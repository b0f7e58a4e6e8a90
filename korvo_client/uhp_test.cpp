// korvo_client/uhp_test.cpp — the request API client: request lines, replies and failures, and
// the inventory (the capabilities are in uhp_capabilities_test.cpp, its streams in
// uhp_stream_test.cpp, remote gateways in uhp_remote_test.cpp).
#include "korvo_client/uhp.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/uhp_test_support.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_client::uhp {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::TempDir;
using uhp_test::drain;
using uhp_test::LocalApi;

constexpr std::string_view kEmptyInputText = "control API error: unexpected end of input at byte 0";

TEST(UhpClient, RequestLinesCarryIdParamsAndAuthInOrder) {
  LocalApi api([](const korvo_testing::Request&) { return Reply::result(nullptr); });
  const TerminalInfo terminal{"t-1", "%2", "", "", ""};
  ASSERT_TRUE(api.client.inventory());
  auto events = api.client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  drain(*events);  // the server has logged the line once the stream ends
  events = api.client.subscribe_after(42);
  ASSERT_TRUE(events);
  drain(*events);
  auto observer = api.client.observe("gen-7", terminal, 60, true);
  ASSERT_TRUE(observer);
  EXPECT_EQ(observer->next_frame().value(), std::nullopt);

  UhpClient hub{"s3cret", control::Endpoint(control::UnixEndpoint{api.dir.path() / "dasko.sock"})};
  ASSERT_TRUE(hub.request("hub.capabilities", Json{{"v", 2}}));

  EXPECT_EQ(
      api.server.lines(),
      (std::vector<std::string>{
          R"({"id":"1","method":"terminal.backend.inventory","params":{}})",
          R"({"id":"2","method":"events.subscribe","params":{}})",
          R"({"id":"3","method":"events.subscribe","params":{"after_sequence":42}})",
          R"({"id":"4","method":"terminal.backend.observe","params":{"server_generation":"gen-7","terminal_id":"t-1","pane_id":"%2","lines":60,"ansi":true}})",
          R"({"id":"1","method":"hub.capabilities","params":{"v":2},"auth":"s3cret"})",
      }));
  EXPECT_EQ(api.client.next_id, 4u);
}

TEST(UhpClient, RequestReadsResultOrFailsWithTheMethodAndMessage) {
  const struct {
    std::string_view name;
    std::string reply;  // written as it is, then the server closes
    Json result;        // when `error` is empty
    std::string error;
  } kCases[] = {
      {"result object", "{\"id\":\"9\",\"result\":{\"a\":1}}\n", Json{{"a", 1}}, ""},
      {"no result", "{\"id\":\"1\"}\n", Json(), ""},
      {"array reply", "[1,2]\n", Json(), ""},
      {"no line feed before close", R"({"result":5})", Json(5), ""},
      {"white space around", " {\"result\":true} \r\n", Json(true), ""},
      {"error with code and message",
       "{\"error\":{\"code\":\"not_found\",\"message\":\"no such terminal\"},\"result\":1}\n",
       Json(), "control API error: terminal.backend.inventory: no such terminal"},
      {"error as a string", "{\"error\":\"boom\"}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"error null", "{\"error\":null,\"result\":1}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"error message not text", "{\"error\":{\"message\":7}}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"closed at once", "", Json(), std::string(kEmptyInputText)},
      {"not JSON", "nope\n", Json(), "control API error: invalid literal at byte 0"},
      {"not UTF-8", "{\"result\":\"\xff\"}\n", Json(),
       "transport error: stream did not contain valid UTF-8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.reply); });
    auto result = api.client.request("terminal.backend.inventory", Json::object());
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error().message();
      EXPECT_EQ(*result, c.result);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message(), c.error);
    }
  }
}

TEST(UhpClient, MissingSocketIsNotFoundAndStillAdvancesTheId) {
  TempDir dir;
  UhpClient client{std::nullopt,
                   control::Endpoint(control::UnixEndpoint{dir.path() / "dasko.sock"})};
  auto events = client.subscribe_after(std::nullopt);
  ASSERT_FALSE(events);
  EXPECT_TRUE(events.error().is<error::NotFound>());
  EXPECT_EQ(client.next_id, 1u);
}

TEST(UhpClient, InventoryKeepsTerminalsWithBothIdsInOrder) {
  const struct {
    std::string_view name;
    Json result;
    Inventory expected;
  } kCases[] = {
      {"full and partial items",
       korvo_client::parse_json_or_discarded(R"({"server_generation":"g-3","terminals":[
          {"terminal_id":"t1","pane_id":"%1","terminal_title":"vim","cwd":"/src",
           "workspace":{"name":"main","id":4}},
          {"terminal_id":"t2"},
          "t3",
          {"terminal_id":"t4","pane_id":7},
          {"terminal_id":"t5","pane_id":"%5","workspace":"main","terminal_title":3},
          {"terminal_id":"t6","pane_id":"%6","workspace":{"name":9}}]})"),
       Inventory{"g-3",
                 {{"t1", "%1", "vim", "/src", "main"},
                  {"t5", "%5", "", "", ""},
                  {"t6", "%6", "", "", ""}}}},
      {"terminals not an array", Json{{"server_generation", 5}, {"terminals", {{"a", 1}}}},
       Inventory{}},
      {"result not an object", Json::array({1}), Inventory{}},
      {"null result", Json(), Inventory{}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::result(c.result); });
    auto inventory = api.client.inventory();
    ASSERT_TRUE(inventory) << inventory.error().message();
    EXPECT_EQ(*inventory, c.expected);
  }
}

}  // namespace
}  // namespace korvo_client::uhp
