// The person fixture's parts, compiled once for the test programs that share it
// (person_test_support.h).
#include "korvo/gui/session_view/person_test_support.h"

#include <thread>

namespace korvo::gui::session_view::testing {

bool eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // The condition is asked before the clock is read, so `done` runs at least once even with a
  // limit of zero. The steady clock keeps the deadline unaffected by changes to the system time.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

PersonFixture::PersonFixture()
    : stores(korvo_client::tolka::open_stores(dir.path())),
      state(std::make_shared<tolka_social::SocialState>()),
      links(std::make_shared<tolka_social::RecordingLinks>()),
      clock(std::make_shared<TestClock>()),
      active(std::make_shared<std::atomic<bool>>(true)) {
  state->offline = stores.offline;
  state->links = links;
  // Both callbacks hold their own shared pointers instead of `this`, so they read the same clock
  // and switch the test changes, for as long as the chat keeps them.
  chat = make_person_chat(
      state, stores, [c = clock] { return c->now(); }, [a = active] { return a->load(); });
}

PersonFixture::~PersonFixture() {
  // Waiting comes first because jobs may still use the stores and the folder, which are dropped
  // once this body ends.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(60)));
  // Swapped after the wait, so finished jobs have seen only the recording links.
  state->links = std::make_shared<tolka_social::ChatLinks>();
}

void PersonFixture::add_person(const std::string& id, const std::string& name) {
  ASSERT_TRUE(stores.contacts->add(id, name, std::nullopt).has_value());
}

std::shared_ptr<const tolka_social::SocialSnapshot> PersonFixture::snap() const {
  return tolka_social::snapshot(*state);
}

void PersonFixture::open(tolka_social::OpenThread thread) {
  tolka_social::publish(*state, [&](auto& s) { s.open = thread; });
}

}  // namespace korvo::gui::session_view::testing
