// korvo_client/tolka/mention/answer_test_support.h — what the mention answer's tests share: a
// clock that moves only when the answer sleeps, and a chat store of its own in a temporary folder.
//   SteppedClock clock;
//   EXPECT_FALSE(answer(job, speaker_of, clock.pacing()));
//   EXPECT_EQ(clock.elapsed(), 46);
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/mention/answer.h"
#include "korvo_db/db.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::mention::answer_test {

// A clock that moves only when the answer sleeps.
struct SteppedClock {
  std::chrono::steady_clock::time_point at{};
  std::chrono::steady_clock::time_point start = at;
  Pacing pacing();
  long long elapsed() const;  // whole seconds since start
};

// Who said a line, as the prompt names them: "me" for the local user.
std::string speaker_of(const chat::Line& line);

struct ChatFixture {
  korvo_testing::TempDir tmp;
  korvo_db::Db db;
  std::shared_ptr<chat::Chats> chats;

  ChatFixture();
  void say(const std::string& thread, const std::string& who, const std::string& text);
  std::string query(const std::string& sql);
};

}  // namespace korvo_client::tolka::mention::answer_test
