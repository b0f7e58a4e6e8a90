// The mention tests' channel, compiled once for them (mention_test_support.h).
#include "korvo/gui/session_view/mention_test_support.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/target.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::session_view::testing {

namespace peer = korvo_client::tolka::peer;
namespace tolka = korvo_client::tolka;

namespace {

// The mention's wait on a clock of its own that moves only when the answer sleeps.
tolka::mention::Pacing stepped_pacing() {
  // Both functions share this counter, so copies of the Pacing stay on one clock. It is atomic
  // because answers read and advance it on worker threads.
  auto at = std::make_shared<std::atomic<std::int64_t>>(0);
  return tolka::mention::Pacing{
      .now =
          [at] {
            return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at->load()));
          },
      .sleep =
          [at](std::chrono::steady_clock::duration d) {
            // A sleep returns at once and moves the clock by its length: from 0, sleeping 2 s adds
            // 2,000,000,000 ns, and the next now() is 2 s later.
            at->fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
          }};
}

}  // namespace

void MentionFixture::set_up(const korvo_testing::fake_tolka::FakeTolka& fake, bool attach) {
  stores.offline->remember_agent(fake.id(), "bot", {});
  tolka_social::add_agent(*state, fake.id(), fake.ticket());
  ASSERT_TRUE(create_channel(*chat, "ops", {}));
  // The front is the new channel only if the list was empty before, so a test that calls set_up
  // again leaves its earlier channel first.
  channel = stores.channels->list().front().id;
  if (attach) {
    ASSERT_TRUE(stores.channels->set_agent(channel, fake.id(), true));
  }
  open(chat_rows::ChannelThread{channel});
  // Set before the test sends anything, since answer_mention reads `pacing` on its worker without
  // a lock.
  chat->pacing = stepped_pacing();
}

// Needs a running local peer, whose node it uses, and the watched entry from set_up; with no entry
// of that ID it changes nothing. The target is built before the lock is taken, so the lock covers
// just the assignment.
void MentionFixture::connect(const korvo_testing::fake_tolka::FakeTolka& fake) {
  auto target = tolka::parse_target(fake.ticket());
  ASSERT_TRUE(target);
  auto connected = std::make_shared<const tolka_social::ConnectTarget>(
      tolka_social::ConnectTarget{tolka::Tolka{*target, peer::local()->node()}});
  std::scoped_lock lock(state->mu);
  for (auto& entry : state->watched) {
    if (entry.id == fake.id()) entry.target = connected;
  }
}

// Reads the store under the channel's thread key, "#" and its ID, and so does not depend on which
// thread is open or loaded.
std::vector<Line> MentionFixture::lines() { return stores.chats->lines("#" + channel); }

}  // namespace korvo::gui::session_view::testing
