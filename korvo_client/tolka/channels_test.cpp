// Tests of the channels store: the name and member rules, creating a channel, and one channel's
// life on a member's device as its owner's announcements arrive.
#include "korvo_client/tolka/channels.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::channels {
namespace {

using korvo_testing::TempDir;
using korvo_testing::write_file;
using store_test::open_db;
using store_test::row;

// The result passes as a member ID only when the digit is hexadecimal. An upper-case digit makes
// the same ID in another spelling, which the tests below use to check that case is ignored.
std::string member(char digit) { return std::string(64, digit); }
// The i-th of many distinct member IDs, none made of one repeated digit.
std::string numbered_member(int i) { return fmt::format("{:064x}", 0x1000 + i); }

// The table pins the order of the steps as much as the steps themselves. In the first case each of
// the two spaces turns into its own hyphen, while ":" and "@" vanish without leaving one, giving
// "alpha--beta-gamma". In the last case lower-casing makes 41 characters out of 40, and the cut to
// 40 comes afterwards, so the "i" stays and its combining dot is lost.
TEST(ChannelName, IsTrimmedHyphenatedAndLowerCased) {
  const struct {
    std::string given;
    std::string clean;
  } kCases[] = {
      {"##Alpha  Beta: ga@mma", "alpha--beta-gamma"},
      {"# x", "-x"},  // the white space after the number signs is not trimmed again
      {"  \t#General\n", "general"},
      {"a\u0085b", "a-b"},  // U+0085 is white space before it is a control character
      {"a\u00a0b", "a-b"},
      {"a\tb\001c\177d\u0090e", "a-bcde"},
      {"\u00c9t\u00e9", "\u00e9t\u00e9"},  // É becomes é
      {"\u03a3\u03a3", "\u03c3\u03c3"},    // each Σ alone, so no final form
      {"\u0130", "i\u0307"},               // İ lower-cases to two characters
      {"###", "channel"},
      {"", "channel"},
      {std::string(60, 'X'), std::string(40, 'x')},
      {std::string(39, 'a') + "\u0130", std::string(39, 'a') + "i"},  // cut inside a mapping
  };
  for (const auto& c : kCases) {
    // Names the input in a failure message, since all cases share one expectation.
    SCOPED_TRACE(c.given);
    EXPECT_EQ(clean_name(c.given), c.clean);
  }
}

// Traced through the seven candidates: the upper-case one becomes 64 "a", the mixed one 64 "b",
// the next two fail on length and on "g", member('a') repeats the first, member('d') is excluded,
// and member('1') stays.
TEST(MemberRule, KeepsValidIdsInLowerCaseOnceUpToFifty) {
  const std::string upper(64, 'A');
  const std::string mixed = std::string(32, 'B') + std::string(32, 'b');
  const std::vector<std::string> candidates = {
      upper,       mixed,       std::string(63, 'c'), std::string(63, 'c') + "g",
      member('a'), member('d'), member('1')};
  // The exclusion is given in upper case while the candidate is in lower case, so the two must be
  // compared without regard to case. An excluded entry that is no ID at all has no effect.
  const std::vector<std::string> excluded = {std::string(64, 'D'), "short"};
  EXPECT_EQ(member_list(candidates, excluded),
            (std::vector<std::string>{member('a'), std::string(64, 'b'), member('1')}));

  std::vector<std::string> sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back(numbered_member(i));
  const auto kept = member_list(sixty, {});
  ASSERT_EQ(kept.size(), kMemberLimit);
  // Sixty valid candidates are cut from the end: indexes 0 to 49 stay, so the last one kept is the
  // fiftieth.
  EXPECT_EQ(kept.back(), sixty[49]);
}

TEST(HexString, AppendsTwoLowerCaseDigitsPerByte) {
  // The text already in the string must survive, and the bytes 0x00 and 0x0f show that leading
  // zeros are written.
  std::string out = "id:";
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xab, 0xff};
  hex_string(bytes, out);
  EXPECT_EQ(out, "id:000fabff");
}

// The members are initialised in the order they are declared, and each needs the ones before it:
// the paths come from the temporary directory, and the store is opened last from the database and
// the folder. Moving the store higher would open it on members that do not exist yet.
class ChannelsTest : public ::testing::Test {
 protected:
  // Opens a second store over the same database, so a test can compare what was saved with what
  // the first store holds in memory.
  std::shared_ptr<Channels> reopen() { return Channels::open(db_, tolka_); }

  TempDir tmp_;
  std::filesystem::path tolka_ = tmp_.path() / "tolka";
  korvo_db::Db db_ = open_db(tmp_.path());
  std::shared_ptr<Channels> store_ = reopen();
};

TEST_F(ChannelsTest, CreateMakesARandomIdOwnedByThisDevice) {
  const std::vector<std::string> members = {member('a'), "not an id", member('b')};
  auto made = store_->create("", members);
  ASSERT_TRUE(made.has_value()) << made.error().message();
  EXPECT_EQ(made->name, "channel");
  EXPECT_EQ(made->id.size(), 16u);
  EXPECT_EQ(made->id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(made->owner, node::device_id(tolka_).value());
  EXPECT_EQ(made->members, (std::vector<std::string>{member('a'), member('b')}));
  EXPECT_NE(store_->create("again", {}).value().id, made->id);
  // Another channel was created in between, so this also shows that writing the whole document
  // again keeps the earlier channel.
  EXPECT_EQ(reopen()->get(made->id), made);
}

TEST_F(ChannelsTest, CreateStoresNothingWithoutThisDevicesId) {
  // The fixture has already opened the store, so the short key file, 31 bytes instead of 32, is
  // met by `create` and not by `open`.
  write_file(tolka_ / node::kKeyFileName, std::string(31, 'k'));
  auto made = store_->create("general", {});
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().message(),
            "could not use the identity key: " + (tolka_ / node::kKeyFileName).string() +
                " is not 32 bytes");
  // The ID is needed before anything is added, so this failure leaves memory untouched, unlike the
  // failed save in the next test.
  EXPECT_TRUE(store_->list().empty());
}

TEST_F(ChannelsTest, AFailedSaveOfCreateIsReturnedAndTheChannelStays) {
  store_test::refuse_writes(db_, "channels");
  auto made = store_->create("general", {});
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().message(), "database: refused");
  // The change reaches memory before the save is tried, so the error comes back while the channel
  // is listed and the change is counted.
  EXPECT_EQ(store_->list().size(), 1u);
  EXPECT_EQ(store_->changes(), 1u);
}

// One channel on a member's device, as its owner's announcements arrive.
TEST_F(ChannelsTest, AMembersCopyFollowsOnlyItsOwner) {
  const std::string chan = "00112233445566ff";
  const std::string self = member('e');
  const std::string owner = member('0');
  const std::vector<std::string> first = {member('1'), member('2'), self};
  // The sender is neither the owner nor a listed member, yet the first announcement of an unknown
  // channel is stored. This device's own ID is left out of the members.
  EXPECT_EQ(store_->learn(chan, "#Crew", first, self, member('9'), owner), Learned::New);
  auto copy = store_->get(chan).value();
  EXPECT_EQ(copy.name, "crew");
  EXPECT_EQ(copy.owner, owner);
  EXPECT_EQ(copy.members, (std::vector<std::string>{member('1'), member('2')}));

  // A sender that is not the owner changes nothing.
  const std::vector<std::string> more = {member('3')};
  EXPECT_EQ(store_->learn(chan, "other", more, self, member('9'), owner), Learned::Known);
  EXPECT_EQ(store_->get(chan), copy);

  // The owner's announcement never brings in this device, in any case, nor a removed member.
  const std::vector<std::string> gone = {member('2')};
  ASSERT_TRUE(store_->remove_members(chan, gone));
  const std::vector<std::string> again = {member('2'), member('3'), std::string(64, 'E')};
  EXPECT_EQ(store_->learn(chan, "crew", again, self, owner, owner), Learned::Known);
  // Member 1 is not in this announcement but stays, because an owner's announcement adds to the
  // list and does not replace it. Member 2 is held back by the removed list and the upper-case ID
  // is this device, so only member 3 is new.
  EXPECT_EQ(store_->get(chan)->members, (std::vector<std::string>{member('1'), member('3')}));
  EXPECT_EQ(store_->document().removed.at(chan), gone);

  // Inviting takes the member off the removed list.
  EXPECT_TRUE(store_->invite(chan, member('2')));
  EXPECT_EQ(store_->get(chan)->members,
            (std::vector<std::string>{member('1'), member('3'), member('2')}));
  // The emptied list stays under its channel's key; `at` would throw if the key had been dropped.
  EXPECT_TRUE(store_->document().removed.at(chan).empty());

  // No 51st member.
  std::vector<std::string> crowd;
  for (int i = 0; i < 60; ++i) crowd.push_back(numbered_member(i));
  store_->learn(chan, "crew", crowd, self, owner, owner);
  // Three members were there already, so only 47 of the sixty announced find room.
  ASSERT_EQ(store_->get(chan)->members.size(), kMemberLimit);
  const auto full = store_->get(chan)->members;
  // The result tells whether the channel exists, not whether the member was added, so it is true
  // for a full channel as well.
  EXPECT_TRUE(store_->invite(chan, member('f')));
  EXPECT_EQ(store_->get(chan)->members, full);

  // Leaving records the channel once and keeps its removed list; learns are ignored until
  // rejoin.
  ASSERT_TRUE(store_->set_agent(chan, member('a'), true));
  ASSERT_TRUE(store_->remove(chan).has_value());
  // Leaving a second time also succeeds and must not add a second entry to the left list.
  ASSERT_TRUE(store_->remove(chan).has_value());
  auto doc = store_->document();
  EXPECT_TRUE(doc.channels.empty());
  EXPECT_EQ(doc.left, (std::vector<std::string>{chan}));
  EXPECT_TRUE(doc.removed.contains(chan));
  EXPECT_FALSE(doc.agents.contains(chan));
  // Taken before the ignored announcement, so the comparison after it shows that the stored text
  // did not change.
  const auto written = row(db_, "channels");
  EXPECT_EQ(store_->learn(chan, "crew", first, self, owner, owner), Learned::Left);
  EXPECT_EQ(row(db_, "channels"), written);
  store_->rejoin(chan);
  EXPECT_EQ(store_->learn(chan, "crew", first, self, owner, owner), Learned::New);
  // After the whole sequence the saved document must equal the one in memory.
  EXPECT_EQ(reopen()->document(), store_->document());
}

TEST_F(ChannelsTest, AnInvalidAnnouncedOwnerNeverLetsTheMembersGrow) {
  const std::string chan = "aaaaaaaaaaaaaaaa";
  const std::vector<std::string> members = {member('1')};
  // "nobody" is no valid ID, so the owner is stored as an empty string.
  EXPECT_EQ(store_->learn(chan, "x", members, member('e'), "", "nobody"), Learned::New);
  EXPECT_EQ(store_->get(chan)->owner, "");
  const std::vector<std::string> more = {member('2')};
  // Here the sender and the stored owner are both empty and therefore equal. That match must not
  // count as the owner speaking, or the members would grow.
  store_->learn(chan, "x", more, member('e'), "", "");
  EXPECT_EQ(store_->get(chan)->members, members);
}

TEST_F(ChannelsTest, AttachingAnAgentKeepsOneEntryAndDetachingTheLastDropsTheKey) {
  auto made = store_->create("ops", {});
  ASSERT_TRUE(made.has_value());
  const auto before = store_->changes();
  EXPECT_FALSE(store_->set_agent("ffffffffffffffff", member('a'), true));
  EXPECT_EQ(store_->changes(), before);  // unknown channel: nothing written

  ASSERT_TRUE(store_->set_agent(made->id, member('a'), true));
  ASSERT_TRUE(store_->set_agent(made->id, member('b'), true));
  ASSERT_TRUE(store_->set_agent(made->id, member('a'), true));
  // Attaching "a" again moves it behind "b" and does not leave it in its old place.
  EXPECT_EQ(store_->agents(made->id), (std::vector<std::string>{member('b'), member('a')}));
  ASSERT_TRUE(store_->set_agent(made->id, member('a'), false));
  ASSERT_TRUE(store_->set_agent(made->id, member('b'), false));
  EXPECT_TRUE(store_->agents(made->id).empty());
  EXPECT_FALSE(store_->document().agents.contains(made->id));
  // "agents" is the last key of the document's table, so the stored text ends with its empty
  // object and the closing brace.
  EXPECT_TRUE(row(db_, "channels")->ends_with(R"("agents":{}})"));
}

TEST_F(ChannelsTest, RestoreTakesIdsOffTheRemovedListOnly) {
  const std::string chan = "0000000000000001";
  const std::string owner = member('0');
  const std::vector<std::string> members = {member('1'), member('2')};
  store_->learn(chan, "c", members, member('e'), owner, owner);
  const std::vector<std::string> both = {member('1'), member('2')};
  store_->remove_members(chan, both);
  const std::vector<std::string> one = {member('1')};
  store_->restore(chan, one);
  EXPECT_EQ(store_->document().removed.at(chan), (std::vector<std::string>{member('2')}));
  // Taking an ID off the removed list does not put it back among the members; it only lets the
  // owner's next announcement do so. Member 2, still on the list, is kept out then.
  EXPECT_TRUE(store_->get(chan)->members.empty());
  store_->learn(chan, "c", members, member('e'), owner, owner);
  EXPECT_EQ(store_->get(chan)->members, one);
}

}  // namespace
}  // namespace korvo_client::tolka::channels
