// Pairing end to end: the admin socket mints a code from the authorization state, and a device
// that presents it on "dasko/agent/1" is listed at the code's level.
#include <sys/socket.h>
#include <sys/un.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>

#include "korvo_agent/admin.h"
#include "korvo_agent/auth_state.h"
#include "korvo_agent/control.h"
#include "korvo_agent/internal/net.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;
using korvo_p2p::in;
using korvo_p2p::kGenerous;

// One request line on a fresh connection to the admin socket, and its reply as JSON.
Json ask_admin(const fs::path& socket, std::string_view request) {
  korvo_client::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket.c_str());
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return "connect failed";
  }
  (void)internal::write_all(fd.get(), std::string(request) + "\n");
  auto line = internal::read_line(fd.get(), 1 << 20);
  return line ? korvo_client::parse_json_or_discarded(*line) : Json("read failed");
}

TEST(AdminPairing, ACodeMintedAtViewEnrollsADeviceAtView) {
  korvo_testing::TempDir dir;
  auto auth = AuthState::load("", dir.path() / "devices.json", {}, kCodeLifetime);
  ASSERT_TRUE(auth) << auth.error().message();
  auto network = korvo_p2p::MemNetwork::create();
  korvo_p2p::ServeOptions serve;
  serve.alpns = {std::string(kControlAlpn)};
  auto agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  auto router = korvo_p2p::RouterBuilder(agent)
                    .accept(std::string(kControlAlpn), std::make_shared<Control>(*auth, false))
                    .spawn();
  ASSERT_TRUE(router);
  const fs::path socket = dir.path() / "agent.sock";
  auto listener =
      admin::Listener::start(socket, admin::Admin{"studio",
                                                  {agent->id().to_string(), "endpointabc"},
                                                  *auth,
                                                  std::make_shared<supervisor::GatewayLink>()});
  ASSERT_TRUE(listener) << listener.error().message();

  const Json code = ask_admin(socket, R"({"type":"new_code","level":"view"})");
  ASSERT_EQ(code.value("type", ""), "code") << code.dump();
  EXPECT_EQ(code["level"], "view");
  const std::string text = code["code"];
  EXPECT_EQ(code["link"], "korvo://pair/endpointabc?code=" + text);
  EXPECT_EQ(code["expires_at"], (*auth)->enrollment()->expires_at);

  const auto phone_key = korvo_p2p::SecretKey::generate();
  const std::string phone = phone_key.public_id().to_string();
  auto phone_endpoint = network->bind(phone_key, {});
  auto connection = phone_endpoint->connect(agent->addr(), kControlAlpn, in(kGenerous));
  ASSERT_TRUE(connection);
  auto stream = (*connection)->open_bi(in(kGenerous));
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->send->write_all(
      korvo_p2p::bytes(fmt::format(R"({{"type":"enroll","code":"{}","label":"phone"}})", text) +
                       "\n"),
      in(kGenerous)));
  auto reply = stream->recv->read_to_end(4096, in(kGenerous));
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::string(reply->begin(), reply->end()),
            fmt::format(R"({{"type":"enrolled","endpoint_id":"{}"}})", phone) + "\n");

  const Json status = ask_admin(socket, R"({"type":"status"})");
  ASSERT_EQ(status["devices"].size(), 1u) << status.dump();
  EXPECT_EQ(status["devices"][0]["endpoint_id"], phone);
  EXPECT_EQ(status["devices"][0]["label"], "phone");
  EXPECT_EQ(status["devices"][0]["level"], "view");
  EXPECT_EQ(status["strict"], false);

  EXPECT_EQ(ask_admin(socket, fmt::format(R"({{"type":"set_level","endpoint_id":"{}",)"
                                          R"("level":"operate"}})",
                                          phone))
                .dump(),
            R"({"type":"error","message":"a level can only be lowered here; add the device )"
            R"(again with a new code to raise it"})");
  EXPECT_EQ(
      ask_admin(socket, fmt::format(R"({{"type":"revoke","endpoint_id":"{}"}})", phone)).dump(),
      R"({"type":"revoked","removed":true})");
  EXPECT_FALSE((*auth)->is_allowed(phone));
  (*router)->shutdown();
}

}  // namespace
}  // namespace korvo_agent::enroll
