// korvo_agent/push/loops_test_support.cpp — the hub, relay stand-in and push task of the push
// loops' tests; the gateway's stand-in is in agent_gateway_test_support.cpp and the saved
// machine's in loops_machine_test_support.cpp.
#include "korvo_agent/push/loops_test_support.h"

#include <gtest/gtest.h>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/supervisor.h"

namespace korvo_agent::push::testing_support {

// Device 0 gets 64 times "a" and device 1 gets 64 times "b", so a posted body shows which device
// it was meant for.
std::string token_of(std::size_t i) { return std::string(64, static_cast<char>('a' + i)); }

// Members are built in the order the header declares them, not in the order written here: the
// relay must be listening before its URL goes into the environment.
LoopNet::LoopNet(std::size_t devices, bool gateway_up)
    : env{{"KORVO_PUSH_URL", relay.url("/v1/push")}},
      net(enrolled(devices)),
      store(PushStore::load(dir.path() / "push.json")) {
  if (gateway_up) net.gateway_up(gateway.server, {});
}

LoopNet::~LoopNet() = default;

std::vector<hub::testing_support::Enrolled> LoopNet::enrolled(std::size_t n) {
  std::vector<hub::testing_support::Enrolled> out;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back({"phone" + std::to_string(i), enroll::Level::View});
  return out;
}

void LoopNet::register_device(std::size_t i) {
  // Odd devices register with the sandbox flag set, the rule expected_body repeats, so the default
  // two devices cover both values.
  ASSERT_TRUE(store->register_device(device(i), token_of(i), i % 2 == 1));
}

PushContext LoopNet::context() {
  // The dereference relies on env having set KORVO_PUSH_URL to the relay's address. The context
  // also points at this object's clock, so nothing made from it may outlive the LoopNet.
  return PushContext{.endpoint = *relay_url(),
                     .session = std::nullopt,
                     .link = net.link,
                     .auth = net.auth,
                     .store = store,
                     .clock = &clock,
                     .pool = std::make_shared<internal::BlockingPool>()};
}

void LoopNet::start() { task.emplace(context()); }

void LoopNet::advance_when_waiting(watch::TimePoint from, std::chrono::seconds by) {
  // Waiting first makes sure a loop has reached its pause for that deadline before time moves. If
  // none does, the assertion returns from this helper and the clock stays put.
  ASSERT_TRUE(clock.waits_for(from + by)) << "nothing waited " << by.count() << " s";
  clock.advance(by);
}

std::string expected_body(std::size_t i, std::string_view title, std::string_view collapse) {
  // Title and collapse id go in unescaped, so pass texts without quotes or backslashes. The body
  // text is always "fix", which the test's agent has to supply.
  return "{\n  \"token\": \"" + token_of(i) +
         "\",\n  \"sandbox\": " + (i % 2 == 1 ? "true" : "false") + ",\n  \"title\": \"" +
         std::string(title) + "\",\n  \"body\": \"fix\",\n  \"collapse_id\": \"" +
         std::string(collapse) + "\"\n}";
}

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  // The search resumes one character further on, so overlapping matches count: "aa" occurs twice
  // in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace korvo_agent::push::testing_support
