// Tests of the push relay's request: where it goes, its exact form, how each answer reads, a
// certificate the system does not trust, and a request stopped early.
#include "korvo_agent/push/relay.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "korvo_agent/push/notice.h"
#include "korvo_agent/push/store.h"
#include "testing/capture_http_server.h"
#include "testing/scoped_env.h"
#include "testing/self_signed_tls_server.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

using namespace std::chrono_literals;
using korvo_testing::CaptureHttpServer;

// The sandbox flag is true here, and the notice's title holds quotes so that the body test also
// covers JSON escaping.
const Registration kPhone{"phone-id", std::string(64, 'a'), true};
const Notice kNotice{"korvo-done-local-p1", "Claude \"finished\"", "fix the build"};

TEST(PushRelayUrl, TheEnvironmentTrimmedElseTheBuildsDefault) {
  const std::string_view built_in = KORVO_PUSH_DEFAULT_URL;
  // Computed from the same macro relay_url reads, so the test holds whether or not the build sets
  // a default URL.
  const std::optional<std::string> fallback =
      built_in.empty() ? std::nullopt : std::optional<std::string>(built_in);
  const struct {
    std::optional<std::string> env;
    std::optional<std::string> url;
  } kCases[] = {
      {std::nullopt, fallback},
      {" \thttps://push.example/v1/push\n", "https://push.example/v1/push"},
      {"  \n", std::nullopt},
      {"", std::nullopt},
      {"https://push.example/\xff", fallback},  // not UTF-8: as if not set
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.env.value_or("(unset)"));
    // An empty optional stands for an unset variable, which must behave differently from the empty
    // text.
    korvo_testing::ScopedEnv env({{"KORVO_PUSH_URL", c.env}});
    EXPECT_EQ(relay_url(), c.url);
  }
}

TEST(Post, SendsTheNoticeAsIndentedJsonWithItsContentType) {
  CaptureHttpServer relay;
  // A default PostOutcome is Delivered with no failure text, so this one comparison checks both.
  EXPECT_EQ(post(relay.url("/v1/push"), kPhone, kNotice), PostOutcome{});
  const auto requests = relay.requests();
  // Exactly one request: post itself must not repeat a notice.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/v1/push");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(requests[0].body,
            "{\n"
            "  \"token\": \"" +
                kPhone.token +
                "\",\n"
                "  \"sandbox\": true,\n"
                "  \"title\": \"Claude \\\"finished\\\"\",\n"
                "  \"body\": \"fix the build\",\n"
                "  \"collapse_id\": \"korvo-done-local-p1\"\n"
                "}");
}

// 204 and 299 check that the whole 2xx range is accepted, not just 200, and 301 that a redirect is
// reported and not followed.
TEST(Post, EveryStatusIsAnAnswer) {
  const struct {
    int status;
    PostOutcome outcome;
  } kCases[] = {
      {200, {}},
      {204, {}},
      {299, {}},
      {410, {PostOutcome::Kind::Gone, ""}},
      {500, PostOutcome::failed("the relay answered 500")},
      {404, PostOutcome::failed("the relay answered 404")},
      {301, PostOutcome::failed("the relay answered 301")},
  };
  CaptureHttpServer relay;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    // Set before each post because one server serves the whole table.
    relay.answer({c.status});
    EXPECT_EQ(post(relay.url("/v1/push"), kPhone, kNotice), c.outcome);
  }
}

TEST(Post, NoAnswerIsAFailureWithTheClientsText) {
  CaptureHttpServer relay;
  const std::string closed_port = relay.url("");
  {
    korvo_testing::TempDir dir;
    korvo_testing::SelfSignedTlsServer tls(dir.path());
    ASSERT_TRUE(tls.running());
    const std::string url = "https://localhost:" + std::to_string(tls.port()) + "/v1/push";
    // The server may still be starting: a refused connection comes before the handshake.
    PostOutcome outcome;
    // Tries for about 5 s (100 times 50 ms) while the error text speaks of connecting. The first
    // other outcome ends the loop, even a delivery, which the check of the kind then catches.
    for (int i = 0; i < 100; ++i) {
      outcome = post(url, kPhone, kNotice);
      if (outcome.failure.find("connect") == std::string::npos) break;
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(outcome.kind, PostOutcome::Kind::Failed);
    // The word shows that the request failed on the certificate and not for some other reason,
    // such as the server still being down.
    EXPECT_NE(outcome.failure.find("certificate"), std::string::npos) << outcome.failure;
  }
  // Port 1 on the loopback address is expected to have no listener, so the connection fails. The
  // wording is libcurl's, so the test asks just for some text.
  const PostOutcome refused = post("http://127.0.0.1:1/v1/push", kPhone, kNotice);
  EXPECT_EQ(refused.kind, PostOutcome::Kind::Failed);
  EXPECT_FALSE(refused.failure.empty());
}

TEST(Post, AStopEndsARequestThatGetsNoAnswer) {
  CaptureHttpServer relay;
  relay.answer({CaptureHttpServer::kSilent});
  std::stop_source stop;
  // post blocks, so it runs on a thread of its own while the test asks for the stop. The future
  // waits for that thread when destroyed, so the captured relay and stop source outlive it even if
  // an assertion fails.
  auto outcome = std::async(std::launch::async, [&] {
    return post(relay.url("/v1/push"), kPhone, kNotice, stop.get_token());
  });
  // The stop comes after the relay has the request, so it has to end a transfer under way and not
  // one that has yet to begin.
  ASSERT_TRUE(relay.wait_requests(1, 5000ms));
  stop.request_stop();
  // 5 s is well below kPostLimit's 15 s, so a post that ignored the stop and ran into its time
  // limit would fail here.
  ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(outcome.get().kind, PostOutcome::Kind::Failed);
}

}  // namespace
}  // namespace korvo_agent::push
