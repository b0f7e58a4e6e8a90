// Tests of the hand-overs of the hub's streams: "hub.watch" to the live streams and "hub.push."
// to the push methods, and a push without registrations.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "korvo_agent/hub/handover.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"

namespace korvo_agent::hub {
namespace {

using testing_support::HubNet;

// Records every "hub.watch" hand-over and writes one line on the stream.
class RecordingLive final : public LiveStreams {
 public:
  struct Watch {
    Json request;
    std::string device;
    std::string name;
  };
  void watch(const Hub&, const Json& request, std::string_view device, std::string_view name,
             korvo_p2p::SendStream& send) override {
    {
      std::scoped_lock lock(mu_);
      watches_.push_back({request, std::string(device), std::string(name)});
    }
    (void)send.write_all(korvo_p2p::bytes("watching\n"));
  }
  std::vector<Watch> watches() const {
    std::scoped_lock lock(mu_);
    return watches_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<Watch> watches_;
};

// Records every "hub.push." request and answers {"id":…,"result":"pushed"}.
class RecordingPush final : public PushMethods {
 public:
  Json handle(const Json& request, std::string_view device, std::string_view name) override {
    std::scoped_lock lock(mu_);
    seen_.push_back({request, std::string(device), std::string(name)});
    return Json{{"id", request.value("id", Json())}, {"result", "pushed"}};
  }
  std::vector<RecordingLive::Watch> seen() const {
    std::scoped_lock lock(mu_);
    return seen_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<RecordingLive::Watch> seen_;
};

TEST(HubStreams, WatchAndPushStreamsAreHandedOver) {
  auto live = std::make_shared<RecordingLive>();
  auto push = std::make_shared<RecordingPush>();
  HubNet net{{{"phone", Level::View}}, {.live = live, .push = push}};
  EXPECT_EQ(net.ask(0, R"({"id":1,"method":"hub.watch","params":{"topics":["agents"]}})"),
            "watching\n");
  ASSERT_EQ(live->watches().size(), 1u);
  EXPECT_EQ(live->watches()[0].request["params"]["topics"][0], "agents");
  EXPECT_EQ(live->watches()[0].device, net.device(0).id);
  EXPECT_EQ(live->watches()[0].name, net.device(0).name);

  // A view device registers like any other: push is not a matter of level.
  EXPECT_EQ(net.ask(0, R"({"id":2,"method":"hub.push.register","params":{"token":"ab"}})"),
            R"({"id":2,"result":"pushed"})"
            "\n");
  ASSERT_EQ(push->seen().size(), 1u);
  EXPECT_EQ(push->seen()[0].device, net.device(0).id);

  // "hub.watchers" is no watch, and a method that is not text is no push.
  EXPECT_EQ(
      net.ask(0, R"({"id":3,"method":"hub.watchers"})"),
      R"({"id":3,"error":{"code":"unavailable","message":"the gateway has not reported what it allows yet"}})"
      "\n");
  EXPECT_EQ(live->watches().size(), 1u);
  EXPECT_EQ(push->seen().size(), 1u);
}

TEST(HubStreams, PushWithoutRegistrationsAnswersNotRegistered) {
  HubNet net{{{"phone", Level::View}}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(net.ask(0, R"({"id":"p","method":"hub.push.register","params":{"token":"ab"}})"),
            R"({"id":"p","result":{"registered":false}})"
            "\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace korvo_agent::hub
