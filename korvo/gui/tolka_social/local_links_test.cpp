/*
 * Runs ensure_peer and refresh_identity on a real LocalLinks over a temporary directory and checks
 * what they leave in the snapshot. The first test makes the start fail with a short key file and
 * then replaces it; the second lets the peer start and checks its ID, its name and the switch for
 * taking calls.
 */
#include "korvo/gui/tolka_social/local_links.h"

#include <gtest/gtest.h>

#include <fstream>

#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/peer/local.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_social {
namespace {

struct LinksFixture {
  LinksFixture() {
    state.links = std::make_shared<LocalLinks>(
        state, dir.path(), korvo_client::tolka::open_stores(dir.path()),
        LocalLinks::NetworkForTesting{
            korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0),
            std::vector<std::string>{}});
  }
  void write_key(std::size_t bytes) {
    std::filesystem::create_directories(dir.path() / "tolka");
    std::ofstream(dir.path() / "tolka" / "identity.key", std::ios::binary)
        << std::string(bytes, '\x07');
  }

  korvo_testing::TempDir dir;
  // Declared after dir, so it is destroyed first and the links go before the directory does.
  SocialState state;
};

TEST(LocalLinks, AShortKeyIsTheStartErrorAndTheIdentityReadsWhileOff) {
  // The process keeps the first peer that started; ctest runs each test in its own process.
  if (korvo_client::tolka::peer::local()) GTEST_SKIP() << "a peer already runs in this process";
  LinksFixture f;
  f.write_key(31);
  auto started = ensure_peer(f.state);
  ASSERT_FALSE(started);
  const auto error = snapshot(f.state)->start_error.value_or("");
  EXPECT_TRUE(error.starts_with("could not use the identity key: ")) << error;
  EXPECT_FALSE(snapshot(f.state)->peer_running);

  // Reading the identity fails on the same 31-byte file, so the start error stays.
  refresh_identity(f.state);
  EXPECT_TRUE(snapshot(f.state)->start_error.value_or("").starts_with("could not use"));

  // Opening the stream truncates the file, so it now holds exactly 32 bytes, not 63.
  f.write_key(32);
  refresh_identity(f.state);
  EXPECT_TRUE(snapshot(f.state)->device_id.has_value()) << "published with the peer off";
  EXPECT_EQ(korvo_client::tolka::peer::local(), nullptr);
}

TEST(LocalLinks, AGoodKeyStartsThePeerNamedAfterTheUser) {
  // With USER empty the name falls back to "korvo", which the test expects below.
  korvo_testing::ScopedEnv env({{"USER", ""}});
  LinksFixture f;
  // The switch belongs to the process, not to the fixture, so the test turns it off again at its
  // end.
  online_switch().store(true);
  auto started = ensure_peer(f.state);
  ASSERT_TRUE(started) << started.error().message();
  const auto s = snapshot(f.state);
  EXPECT_TRUE(s->peer_running);
  ASSERT_TRUE(s->device_id.has_value());
  EXPECT_EQ(*s->device_id, korvo_client::tolka::peer::local()->id());
  EXPECT_EQ(s->own_name, "korvo");
  EXPECT_EQ(s->start_error, std::nullopt);

  f.state.links->set_taking_calls(false);
  EXPECT_FALSE(korvo_client::tolka::peer::local()->taking_calls->load());
  online_switch().store(false);
}

}  // namespace
}  // namespace korvo::gui::tolka_social
