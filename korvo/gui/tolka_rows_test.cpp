/*
 * Checks the building, ordering and visibility of the TOLKA rows on plain data, with no window.
 * The tests share one sample chat, built afresh on each call, so a test can add requests to its
 * own copy. Sequences are compared through the rows' element ids, while labels, dots and statuses
 * are checked by index and so depend on the order in which the sample lists its entries.
 */
#include "korvo/gui/tolka_rows.h"

#include <gtest/gtest.h>

namespace korvo::gui {
namespace {

std::vector<std::string> ids(const std::vector<TolkaRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

// The daemons cover the three shapes a daemon's rows can take: one agent, several agents, and
// none. The one with two agents is also the unreachable one, so its muted dot and status must
// appear on both rows.
ChatSocial social() {
  ChatSocial s;
  s.ready = true;
  s.daemons = {{"d1", "Studio", true, std::nullopt, {{"a1", "pi", "reviewing"}}},
               {"d2", "Laptop", false, "offline since 9:00", {{"a2", "one", {}}, {"a3", "two", {}}}},
               {"d3", "Box", true, std::nullopt, {}}};
  s.channels = {{"c1", "ops", "last: deploy", 3}};
  s.people = {{"p1", "Ann", std::nullopt, 0, true}, {"p2", "Bob", std::nullopt, 1, false}};
  return s;
}

TEST(TolkaRows, BuiltOrderIsDaemonsChannelsPeopleWithTheirMarks) {
  const auto rows = tolka_rows(social(), {});
  EXPECT_EQ(ids(rows), (std::vector<std::string>{
                           "korvo-tolka-agent-d1-a1", "korvo-tolka-agent-d2-a2",
                           "korvo-tolka-agent-d2-a3", "korvo-tolka-daemon-d3",
                           "korvo-tolka-channel-c1", "korvo-tolka-person-p1",
                           "korvo-tolka-person-p2"}));
  // One agent: the daemon's name; two: the agents' own names, both under the daemon's key.
  EXPECT_EQ(rows[0].label, "Studio");
  EXPECT_EQ(rows[0].detail, "reviewing");
  EXPECT_EQ(rows[1].label, "one");
  EXPECT_EQ(rows[2].label, "two");
  EXPECT_EQ(rows[1].order_key, rows[2].order_key);
  EXPECT_EQ(rows[3].kind, TolkaRowKind::Daemon);
  EXPECT_EQ(rows[3].label, "Box");
  // An unreachable daemon's rows carry its status and the muted dot; a reachable one's neither.
  EXPECT_EQ(rows[1].dot, TolkaDot::Muted);
  EXPECT_EQ(rows[1].status, "offline since 9:00");
  EXPECT_EQ(rows[0].dot, TolkaDot::Ok);
  EXPECT_EQ(rows[0].status, std::nullopt);
  EXPECT_EQ(rows[4].unread, 3u);
  EXPECT_EQ(rows[4].icon, "hash");
  EXPECT_EQ(rows[5].dot, TolkaDot::Ok);
  EXPECT_EQ(rows[6].dot, TolkaDot::None) << "an offline person has no dot";
}

TEST(TolkaRows, RequestsComeFirstWithTheirIdCutToEightCharacters) {
  ChatSocial s = social();
  // An id longer than eight characters, a shorter one, and one of nine two-byte characters, which
  // a cut counted in bytes would end after four.
  s.requests = {"abcdefghijkl", "abc", "ééééééééé"};
  const auto rows = tolka_rows(s, std::vector<std::string>{"person:p2"});
  EXPECT_EQ(rows[0].label, "abcdefgh… wants to talk");
  EXPECT_EQ(rows[1].label, "abc… wants to talk");
  EXPECT_EQ(rows[2].label, "éééééééé… wants to talk");
  EXPECT_EQ(rows[0].order_key, std::nullopt);
  // Three requests fill indexes 0 to 2, so the only key in the order comes at index 3.
  EXPECT_EQ(rows[3].id, "korvo-tolka-person-p2") << "sorting starts after the requests";
}

TEST(TolkaRows, TheOrderMovesKeysAndKeepsADaemonsRowsTogether) {
  // The repeated person key must keep place 0 and not move to 3. The daemon then has place 1 and
  // the channel 2, while unlisted keys share place 4, the length of the order.
  const std::vector<std::string> order{"person:p2", "daemon:d2", "channel:c1", "person:p2"};
  EXPECT_EQ(ids(tolka_rows(social(), order)),
            (std::vector<std::string>{"korvo-tolka-person-p2", "korvo-tolka-agent-d2-a2",
                                      "korvo-tolka-agent-d2-a3", "korvo-tolka-channel-c1",
                                      // Unlisted keys after the listed ones, in built order.
                                      "korvo-tolka-agent-d1-a1", "korvo-tolka-daemon-d3",
                                      "korvo-tolka-person-p1"}));
}

TEST(TolkaRows, VisibilityAndKeys) {
  ChatSocial only_requests;
  only_requests.ready = true;
  only_requests.requests = {"x"};
  EXPECT_TRUE(tolka_section_visible(only_requests));
  // The request is still there; only readiness changes, and that alone hides the section.
  only_requests.ready = false;
  EXPECT_FALSE(tolka_section_visible(only_requests));
  ChatSocial empty;
  empty.ready = true;
  EXPECT_FALSE(tolka_section_visible(empty));
  EXPECT_EQ(tolka_keys(social()),
            (std::vector<std::string>{"daemon:d1", "daemon:d2", "daemon:d3", "channel:c1",
                                      "person:p1", "person:p2"}));
}

}  // namespace
}  // namespace korvo::gui
