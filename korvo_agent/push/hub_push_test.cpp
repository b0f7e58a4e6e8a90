// Tests of the hub's "hub.push." methods over "dasko/hub/1": with and without push configured,
// the refusals, and the line each request leaves on standard error.
#include "korvo_agent/push/hub_methods.h"

#include <gtest/gtest.h>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

using hub::testing_support::HubNet;
using korvo_testing::read_file;
using watch::testing_support::StderrFile;

// Sixty-four hex digits are what the store accepts here; the same text one digit shorter is
// refused in the refusals test below.
const std::string kPhoneToken(64, 'e');

std::string line(std::string_view text) { return std::string(text) + "\n"; }

// Both arguments go in unescaped. `extra` lands inside `params` right after the token, so it has
// to start with a comma: `,"sandbox":true` gives `{"token":"ee...","sandbox":true}`.
std::string register_line(std::string_view token, std::string_view extra = "") {
  return R"({"id":1,"method":"hub.push.register","params":{"token":")" + std::string(token) + "\"" +
         std::string(extra) + "}}\n";
}

// With no PushMethods handed to HubNet the hub answers by itself, and even the unknown
// "hub.push.x" gets a result. With push configured the same request is an "unknown_method" error.
TEST(HubPush, WithoutPushConfiguredEveryPushMethodAnswersNotRegisteredSilently) {
  HubNet net({{"phone", enroll::Level::Control}});
  StderrFile err;
  for (const std::string& request :
       {register_line(kPhoneToken), line(R"({"id":1,"method":"hub.push.x"})")}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(net.ask(0, request), line(R"({"id":1,"result":{"registered":false}})"));
  }
  EXPECT_EQ(err.text(), "");
}

// The member order matters: the store loads from a path in `dir`, and `net` takes the store.
// Destruction runs backwards, so the directory goes last.
struct HubPushNet {
  korvo_testing::TempDir dir;
  std::shared_ptr<PushStore> store = PushStore::load(dir.path() / "push.json");
  // The second device's label would end a log line if it were written as it is.
  HubNet net{
      {{"phone", enroll::Level::View}, {"evil\nkorvo-agent: forged", enroll::Level::Operate}},
      {.live = nullptr, .push = std::make_shared<HubPushMethods>(store)}};
};

TEST(HubPush, ADeviceOfAnyLevelRegistersAndUnregistersItsOwnToken) {
  HubPushNet p;
  StderrFile err;
  const std::string phone = p.net.device(0).name;
  EXPECT_EQ(p.net.ask(0, register_line(kPhoneToken, R"(,"sandbox":true)")),
            line(R"({"id":1,"result":{"registered":true}})"));
  EXPECT_EQ(p.store->snapshot(),
            (std::vector<Registration>{{p.net.device(0).id, kPhoneToken, true}}));
  // The file is read straight after the reply with no waiting, so the registration has to be saved
  // before the device hears "registered".
  EXPECT_NE(read_file(p.dir.path() / "push.json").find(p.net.device(0).id), std::string::npos);

  const std::string unregister = line(R"({"id":"u","method":"hub.push.unregister"})");
  // The second round finds nothing to remove, yet it gets the same answer and also logs "ok".
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p.net.ask(0, unregister), line(R"({"id":"u","result":{"registered":false}})"));
  }
  EXPECT_TRUE(p.store->is_empty());
  EXPECT_EQ(err.wait_lines(3), "korvo-agent: " + phone +
                                   " hub.push.register ok\n"
                                   "korvo-agent: " +
                                   phone +
                                   " hub.push.unregister ok\n"
                                   "korvo-agent: " +
                                   phone + " hub.push.unregister ok\n");
}

TEST(HubPush, RefusalsAreFailuresWithTheStoresTextAndAreLoggedEscaped) {
  HubPushNet p;
  StderrFile err;
  // A token that is not text is read as "", so the number 7 gets the same refusal as the 63
  // digits. The cases run in this order, which fixes the order of the log lines below.
  const struct {
    std::string request;
    std::string reply;
  } kCases[] = {
      {register_line(std::string(63, 'e')),
       line(R"({"id":1,"error":{"code":"bad_request","message":"that is not a device token"}})")},
      {line(R"({"id":1,"method":"hub.push.register","params":{"token":7}})"),
       line(R"({"id":1,"error":{"code":"bad_request","message":"that is not a device token"}})")},
      {line(R"({"id":1,"method":"hub.push.x"})"),
       line(R"({"id":1,"error":{"code":"unknown_method","message":"unknown method hub.push.x"}})")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(p.net.ask(1, c.request), c.reply);
  }
  EXPECT_TRUE(p.store->is_empty());
  const std::string name =
      "evil\\u000akorvo-agent: forged (" + p.net.device(1).id.substr(0, 8) + ")";
  EXPECT_EQ(err.wait_lines(3), "korvo-agent: " + name +
                                   " hub.push.register refused\n"
                                   "korvo-agent: " +
                                   name +
                                   " hub.push.register refused\n"
                                   "korvo-agent: " +
                                   name + " hub.push.x refused\n");
}

}  // namespace
}  // namespace korvo_agent::push
