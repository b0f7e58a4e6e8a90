// The window's Chat port on the shared chat state, and the chat's side of becoming active.
#include "korvo/gui/tolka_chat/social_chat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/settings.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace social = tolka_social;

TEST(SocialChat, ItsSnapshotIsTheSharedOneAndBecomingActiveWakesTheChatPoller) {
  korvo_testing::TempDir dir;
  auto chat = tolka_chat::social_chat(dir.path());
  // Waits for the worker that opens the stores. It publishes the device's identity, which could
  // otherwise replace the snapshot between the two reads compared below.
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(60)));
  const auto before = chat->snapshot();
  ASSERT_NE(before, nullptr);
  // Changes the process's shared state without going through the port, so the port can only show
  // it by reading that same state.
  social::begin_send(social::social_state());
  EXPECT_NE(chat->snapshot(), before);
  EXPECT_TRUE(chat->snapshot()->sending);
  EXPECT_TRUE(chat->chat_summaries().empty());

  // Going inactive first makes the next call a real change, and taking the wake clears one left
  // from before.
  set_app_active(false);
  social::take_wake();
  const auto activations = social::activations().load();
  set_app_active(true);
  EXPECT_EQ(social::activations().load(), activations + 1);
  EXPECT_TRUE(social::take_wake());
  // Already active, so this counts no activation and wakes nothing.
  set_app_active(true);
  EXPECT_EQ(social::activations().load(), activations + 1);
  EXPECT_FALSE(social::take_wake());
}

TEST(SocialChat, RemovingAContactForgetsItAndClosesItsOpenThread) {
  korvo_testing::TempDir dir;
  auto chat = tolka_chat::social_chat(dir.path());
  // remove_contact does nothing until the worker has handed over the person side, so the jobs must
  // be finished first.
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(60)));
  const auto& stores = korvo_client::tolka::tolka_stores(dir.path());
  const std::string id(64, 'b');
  ASSERT_TRUE(stores.contacts->add(id, "B", std::nullopt));
  // Puts the contact's thread on screen, so that its closing can be told from a thread that was
  // never open.
  social::publish(social::social_state(), [&](auto& s) { s.open = chat_rows::PersonThread{id}; });
  chat->remove_contact(id);
  EXPECT_FALSE(stores.contacts->contact(id));
  EXPECT_EQ(chat->snapshot()->open, chat_rows::OpenThread(chat_rows::NoThread{}));
}

TEST(SocialChat, AnUnreadableRelayKeepsThePeerOffButTheOwnDeviceIdIsShownFromTheStart) {
  korvo_testing::TempDir dir;
  // The relay's url is a list whose one entry is not a URL.
  std::ofstream(dir.path() / "settings.json") << R"({"relay":{"url":["not a relay"]}})";
  auto chat = tolka_chat::social_chat(dir.path());
  settings::Settings settings;
  settings.tolka_online = true;
  // Called without waiting for the stores. If they are not open yet, the online switch is kept and
  // the opening worker uses it; otherwise a job starts at once. The result must be the same either
  // way.
  chat->start_worker(settings);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::shared_ptr<const ChatSocial> s = chat->snapshot();
  // The error and the ID come from worker threads, so both are polled for, with a limit of two
  // seconds.
  while ((!s->start_error || !s->device_id) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s = chat->snapshot();
  }
  EXPECT_TRUE(s->start_error.has_value()) << "the peer does not start";
  EXPECT_FALSE(s->peer_running);
  // Read after the worker made the key, so that the two cannot race to make one.
  const auto own = korvo_client::tolka::node::device_id(dir.path() / "tolka");
  ASSERT_TRUE(own.has_value()) << own.error().message();
  EXPECT_EQ(s->device_id, *own);
}

}  // namespace
}  // namespace korvo::gui
