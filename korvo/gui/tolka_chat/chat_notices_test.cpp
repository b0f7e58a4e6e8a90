// The chat's events in a window: what the local peer heard, toasts, notifications with the
// unread badge, and the badge reset.
#include "korvo/gui/tolka_chat/chat_notices.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/chat_events.h"
#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using testing::RecordingNotices;
using testing::ShellFixture;

// The total is unread plus ana's 2, so the usual 3 makes 5.
std::shared_ptr<ChatSocial> social_with_dev(std::uint64_t unread) {
  auto social = std::make_shared<ChatSocial>();
  social->channels.push_back({"c1", "dev", std::nullopt, unread});
  social->people.push_back({"p1", "ana", std::nullopt, 2, true});
  return social;
}

// A window with recorded notifications for one test. Inside this file the plain name means this
// struct; the page's record with badge_pending has to be written tolka_chat::ChatWindow.
struct ChatWindow {
  ChatWindow()
      : shell([this](AppPorts& ports) { ports.notifications = notices; }),
        view(shell.open_window()) {
    (void)take_chat_events();  // the queues are the process's
    (void)tolka_social::take_peer_events();
    // Set after the queues are emptied, so each test starts from 5 unread and no events left by an
    // earlier one.
    view->chat_social = social_with_dev(3);
  }
  // Runs one chat step inside a view update and returns whether it reported a change.
  bool step() {
    return view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return tolka_chat::show_chat_events(v, cx); });
  }
  // The order of these members matters: they are initialised as declared, shell is given a
  // callback that reads notices, and view is opened from shell.
  std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
  ShellFixture shell;
  korvo_ui::Entity<KorvoView> view;
};

// The key here is built from the channel's name, while the channel in social_with_dev has the ID
// "c1" and so the key "#c1".
ChatMessage dev_message(std::string text) { return {"#dev", "dev", "ana", std::move(text)}; }

TEST(ChatNotices, AMessageIsAToastAndWhileUnfocusedANotificationWithTheUnreadBadge) {
  ChatWindow w;
  w.view->window_active = false;
  std::string text(500, 'x');
  // Replaces the bytes at 159 and 160, so "é" is character 160, the last one of the preview. A cut
  // after 160 bytes would split it.
  text.replace(159, 2, "é");  // a two-byte character ends the preview
  post_chat_event(dev_message(text));
  // A kind of event the step does not show: exactly one notification is expected below in spite of
  // it.
  post_chat_event(ChatOtherEvent{});
  EXPECT_TRUE(w.step());
  const Toast& toast = w.view->toasts.entries().back();
  EXPECT_EQ(toast.title, "#dev: ana");
  EXPECT_EQ(toast.message, std::string(159, 'x') + "é");
  ASSERT_EQ(w.notices->posted.size(), 1u);
  const NotificationRequest& posted = w.notices->posted[0];
  EXPECT_EQ(posted.identifier, "tolka-#dev");
  EXPECT_EQ(posted.title, "#dev: ana");
  EXPECT_EQ(posted.body, toast.message);
  EXPECT_EQ(posted.target_scope, "tolka");
  EXPECT_EQ(posted.badge, 6u) << "three on the channel, two from ana, and this one";
  EXPECT_TRUE(w.view->pages.get<tolka_chat::ChatWindow>().badge_pending);
}

TEST(ChatNotices, WhatThePeerHeardReachesTheWindowAsToastsAndWhileUnfocusedNotifications) {
  namespace peer = korvo_client::tolka::peer;
  const std::string bea(64, 'b');
  // A device ID whose first 8 characters are easy to tell from the rest; they are the title
  // expected for a contact without a name.
  const std::string unnamed = "3f9a0b1c" + std::string(56, 'c');
  const std::string long_text(300, 'y');
  struct Case {
    const char* name;
    peer::Event heard;
    std::optional<std::string> title;  // none: nothing is shown
    std::string text;
    // Empty for a knock, which gets a toast but no notification even while the window is
    // unfocused.
    std::string key;  // of the notification
  };
  const Case cases[] = {
      {"a person's line", peer::Line{bea, bea, "Bea", long_text, std::nullopt}, "Bea",
       std::string(160, 'y'), bea},
      {"a channel line", peer::Line{"#c1", bea, "Bea", "deploy?", "ops"}, "#ops: Bea", "deploy?",
       "#c1"},
      {"a contact saved without a name", peer::Line{unnamed, unnamed, "", "hi", std::nullopt},
       "3f9a0b1c", "hi", unnamed},
      {"a knock", peer::Knock{"abcdef1234"}, "Someone wants to talk",
       "Device abcdef12… asked to message you. Open tolka to add them.", ""},
      {"a mention", peer::Mention{"#c1", "a1", "helper"}, std::nullopt, "", ""},
  };
  for (bool focused : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}, focused {}", c.name, focused));
      // A new window for each case empties the queues and starts without toasts, which lets the
      // counts below be exact.
      ChatWindow w;
      w.view->window_active = focused;
      // Enters on the peer's side, so the case covers the whole way through chat_event_of; the
      // other tests post chat events directly.
      tolka_social::on_peer_event(tolka_social::social_state(), c.heard);
      EXPECT_EQ(w.step(), c.title.has_value());
      if (!c.title) {
        EXPECT_TRUE(w.view->toasts.entries().empty());
        continue;
      }
      ASSERT_EQ(w.view->toasts.entries().size(), 1u);
      EXPECT_EQ(w.view->toasts.entries().back().title, *c.title);
      EXPECT_EQ(w.view->toasts.entries().back().message, c.text);
      // Focus only takes away the notification here: none of these threads is the open one, so the
      // toast is expected either way.
      const bool notified = !focused && !c.key.empty();
      ASSERT_EQ(w.notices->posted.size(), notified ? 1u : 0u);
      if (!notified) continue;
      EXPECT_EQ(w.notices->posted[0].identifier, "tolka-" + c.key);
      EXPECT_EQ(w.notices->posted[0].target_id, c.key) << "what opening the notification reads";
      EXPECT_EQ(w.notices->posted[0].title, *c.title);
      EXPECT_EQ(w.notices->posted[0].badge, 6u) << "the five unread and this one";
    }
  }
}

// Focus and the open thread are both needed to silence a message, and the thread is compared by
// key, not by name.
TEST(ChatNotices, TheOpenThreadOfAFocusedWindowShowsNothingAndAnotherThreadAToastOnly) {
  struct Case {
    const char* name;
    ChatMessage message;
    bool toast;
  };
  const Case cases[] = {
      {"the open channel", {"#c1", "dev", "ana", "hi"}, false},
      {"a channel's name is not its key", dev_message("hi"), true},
      {"a person", {"p1", std::nullopt, "ana", "hi"}, true},
      {"another channel", {"#ops", "ops", "bo", "hi"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatWindow w;
    w.view->window_active = true;
    auto social = social_with_dev(3);
    // The open thread holds the bare ID "c1", which must match the message key "#c1".
    social->open = chat_rows::ChannelThread{"c1"};
    w.view->chat_social = social;
    post_chat_event(c.message);
    EXPECT_EQ(w.step(), c.toast);
    EXPECT_EQ(w.view->toasts.entries().size(), c.toast ? 1u : 0u);
    EXPECT_TRUE(w.notices->posted.empty());
  }
}

TEST(ChatNotices, ADeviceAsksToTalkByItsFirstEightCharacters) {
  // An ID shorter than 8 characters is shown whole; a longer one is cut to 8.
  for (auto [id, shown] : {std::pair{"abc", "abc"}, std::pair{"0123456789ab", "01234567"}}) {
    ChatWindow w;
    post_chat_event(ChatContactRequest{id});
    EXPECT_TRUE(w.step());
    EXPECT_EQ(w.view->toasts.entries().back().title, "Someone wants to talk");
    EXPECT_TRUE(testing::has_toast(
        *w.view,
        fmt::format("Device {}… asked to message you. Open tolka to add them.", shown)));
  }
}

// The first case meets all three conditions; each of the others breaks exactly one of them.
TEST(ChatNotices, TheBadgeIsResetOnlyByAFocusedPendingWindowWithNothingUnread) {
  struct Case {
    const char* name;
    bool pending;
    bool focused;
    std::uint64_t unread;
    bool reset;
  };
  const Case cases[] = {
      {"all read", true, true, 0, true},
      {"unfocused", true, false, 0, false},
      {"not pending", false, true, 0, false},
      {"still unread", true, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatWindow w;
    auto social = social_with_dev(c.unread);
    // ana's 2 unread would keep the total above 0, so without her c.unread is the whole total.
    social->people.clear();
    w.view->chat_social = social;
    w.view->pages.get<tolka_chat::ChatWindow>().badge_pending = c.pending;
    w.view->window_active = c.focused;
    (void)w.step();
    // badges records the values the step set: a single 0 for a reset, and nothing at all
    // otherwise.
    EXPECT_EQ(w.notices->badges, c.reset ? std::vector<std::uint32_t>{0} : std::vector<std::uint32_t>{});
    // A pending flag outlives a step that does not reset the badge, so a later step can still do
    // it.
    EXPECT_EQ(w.view->pages.get<tolka_chat::ChatWindow>().badge_pending, c.pending && !c.reset);
  }
}

TEST(ChatNotices, TheUnreadTotalSaturates) {
  ChatSocial social;
  // The largest 64-bit counter: a plain sum with the 5 below would wrap to 4, while the expected
  // total is 2^32 − 1.
  social.channels.push_back({"c1", "dev", std::nullopt, ~std::uint64_t{0}});
  social.people.push_back({"p1", "ana", std::nullopt, 5, true});
  EXPECT_EQ(tolka_chat::chat_unread_total(&social), 4294967295u);
  EXPECT_EQ(tolka_chat::chat_unread_total(nullptr), 0u);
}

}  // namespace
}  // namespace korvo::gui
