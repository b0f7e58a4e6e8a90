// korvo_client/tolka/mention/answer_test_support.cpp — the mention answer tests' clock and store.
#include "korvo_client/tolka/mention/answer_test_support.h"

#include <gtest/gtest.h>

#include "korvo_client/tolka/store_test_support.h"

namespace korvo_client::tolka::mention::answer_test {

// Both functions hold `this`, so the clock must outlive the Pacing made from it. A sleep only
// moves `at` forward and returns at once, so a long wait costs the test no real time.
Pacing SteppedClock::pacing() {
  return Pacing{.now = [this] { return at; },
                .sleep = [this](std::chrono::steady_clock::duration d) { at += d; }};
}

// The cast cuts off fractions: 1.9 s counts as 1.
long long SteppedClock::elapsed() const {
  return std::chrono::duration_cast<std::chrono::seconds>(at - start).count();
}

std::string speaker_of(const chat::Line& line) { return line.who.value_or("me"); }

ChatFixture::ChatFixture()
    : db(store_test::open_db(tmp.path())), chats(chat::Chats::open(db, tmp.path())) {}

// A failed ASSERT returns from this function only; the calling test is marked failed but runs on.
void ChatFixture::say(const std::string& thread, const std::string& who,
                      const std::string& text) {
  ASSERT_TRUE(
      chats->add_replying(thread, text, false, std::nullopt, who, std::nullopt, std::nullopt));
}

std::string ChatFixture::query(const std::string& sql) { return store_test::query(db, sql); }

}  // namespace korvo_client::tolka::mention::answer_test
