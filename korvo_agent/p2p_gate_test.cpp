// Tests of the gate of `korvo-agent serve --p2p`: who is admitted on which protocol.
#include <gtest/gtest.h>

#include <string_view>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/p2p_serve.h"
#include "korvo_client/json.h"
#include "korvo_p2p/ticket.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

using korvo_testing::TempDir;
using korvo_testing::write_file;

TEST(Gate, AdmitsAnyoneOnTheDeviceProtocolAndOnlyEnrolledDevicesElsewhere) {
  TempDir dir;
  const auto enrolled = korvo_p2p::SecretKey::generate().public_id();
  const auto stranger = korvo_p2p::SecretKey::generate().public_id();
  write_file(dir.path() / "devices.json",
             korvo_client::Json{{"devices", {{{"endpoint_id", enrolled.to_string()}}}}}.dump());
  auto auth = enroll::AuthState::load("", dir.path() / "devices.json", {}, enroll::kCodeLifetime);
  ASSERT_TRUE(auth) << auth.error().message();
  const Gate gate{*auth};
  const struct {
    const korvo_p2p::EndpointId* id;
    std::string_view alpn;
    bool admitted;
  } kCases[] = {
      {&stranger, "dasko/agent/1", true}, {&stranger, "dasko/hub/1", false},
      {&stranger, "dasko/uhp/1", false},  {&stranger, "dasko/agent/1x", false},
      {&enrolled, "dasko/hub/1", true},   {&enrolled, "dasko/uhp/1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.alpn);
    const auto answer = gate(*c.id, c.alpn);
    EXPECT_EQ(answer.accept, c.admitted);
    if (!c.admitted) {
      EXPECT_EQ(answer.code, 403u);
      EXPECT_EQ(answer.reason, "device not enrolled");
    }
  }
}

}  // namespace
}  // namespace korvo_agent::p2p
