// korvo/gui/session_view/person_test_support.h — the person side on real chat stores in a fresh
// folder, with a clock moved by hand, an activity switch, and the state's links recording what
// they are asked; helpers to wait for a condition and to make device IDs.
//   PersonFixture f;
//   f.add_person(hex_id('b'), "B");
//   spawn_send(f.chat, PersonThread{hex_id('b')}, "hi", std::nullopt);
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_test_fakes.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_test_links.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"

namespace korvo::gui::session_view::testing {

// A device ID of 64 times `c` (a hex digit).
inline std::string hex_id(char c) { return std::string(64, c); }

// Polls `done` until it holds or a deadline generous for a loaded machine passes.
bool eventually(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(60));

// Its members are made and dropped in person_test_support.cpp, once for every test file.
struct PersonFixture {
  PersonFixture();
  ~PersonFixture();
  PersonFixture(const PersonFixture&) = delete;
  PersonFixture& operator=(const PersonFixture&) = delete;

  void add_person(const std::string& id, const std::string& name);
  std::shared_ptr<const tolka_social::SocialSnapshot> snap() const;
  void open(tolka_social::OpenThread thread);

  korvo_testing::TempDir dir;  // the configuration folder; made before the stores
  korvo_client::tolka::Stores stores;
  std::shared_ptr<tolka_social::SocialState> state;
  std::shared_ptr<tolka_social::RecordingLinks> links;
  std::shared_ptr<TestClock> clock;
  std::shared_ptr<std::atomic<bool>> active;
  std::shared_ptr<PersonChat> chat;
};

}  // namespace korvo::gui::session_view::testing
