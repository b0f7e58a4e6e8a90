// Tests of the peer service's direct side: who may call, and presence, on real stores (the lines
// of "chat.send" are in service_lines_test.cpp, "health" and "pair.request" in
// service_pair_test.cpp).
#include "korvo_client/tolka/peer/service.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::empty_answer;
using testing::new_device_id;
using testing::PeerFixture;
using testing::refused;

const auto kUnavailable = refused("unavailable", "That korvo is not taking calls.");

TEST(PeerService, NotTakingCallsRefusesEveryMethodButStillHearsContacts) {
  PeerFixture b;
  const std::string a = new_device_id();
  const std::string stranger = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  b.taking_calls->store(false);
  // "nope" is in the list because the flag is checked before the method name: an unknown method
  // also gets "unavailable", not "unknown_method".
  for (const char* method : {"health", "pair.request", "chat.send", "chan.send", "nope"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(b.call(a, method, {{"kind", "daemon"}, {"content", "hi"}}), kUnavailable);
    EXPECT_EQ(b.call(stranger, method, {{"kind", "daemon"}, {"content", "hi"}}), kUnavailable);
  }
  // Five refused calls from the contact leave its ID once, and the stranger's five leave nothing.
  EXPECT_EQ(b.presence->take(), std::vector<std::string>{a});
  // The stranger's "pair.request" and "chat.send" would each have left a request if calls were
  // being taken.
  EXPECT_TRUE(b.directory->requests().empty());
  EXPECT_TRUE(b.events->take().empty());
}

TEST(PeerService, ContactsWakeTheWakerOncePerTakeAndComeBackSorted) {
  PeerFixture b;
  std::vector<std::string> ids{new_device_id(), new_device_id()};
  for (const auto& id : ids) ASSERT_TRUE(b.directory->add(id, "X", std::nullopt).has_value());
  // The IDs are new on each run, so they are sorted here; calling ids[1] before ids[0] then shows
  // that take() sorts them itself.
  std::ranges::sort(ids);
  int first_wakes = 0;
  int wakes = 0;
  b.presence->set_waker([&] { ++first_wakes; });
  b.presence->set_waker([&] { ++wakes; });  // replaces the first

  for (int i = 0; i < 3; ++i) (void)b.call(ids[1], "health");
  // Three calls from one contact wake once, because its ID is already waiting to be taken.
  EXPECT_EQ(wakes, 1);
  (void)b.call(new_device_id(), "health");  // a stranger is never heard
  (void)b.call(ids[0], "health");
  // One more wake, for ids[0]; the stranger's call between them adds none.
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(b.presence->take(), ids);
  EXPECT_TRUE(b.presence->take().empty());
  (void)b.call(ids[1], "health");
  // take() emptied the set, so a contact heard before wakes the waker again.
  EXPECT_EQ(wakes, 3);
  EXPECT_EQ(first_wakes, 0);
}

}  // namespace
}  // namespace korvo_client::tolka::peer
