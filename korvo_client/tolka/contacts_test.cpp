// Tests of the contacts directory: the name rule, the pairing and knocking requests, accepting
// and dismissing them, and the document exactly as it is stored.
#include "korvo_client/tolka/contacts.h"

#include <gtest/gtest.h>

#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::contacts {
namespace {

using korvo_testing::TempDir;
using store_test::open_db;
using store_test::row;
using Outcome = PairResult::Outcome;

// A device ID made of one repeated hexadecimal digit.
std::string device(char digit) { return std::string(64, digit); }

std::vector<std::string> request_ids(const Directory& dir) {
  std::vector<std::string> ids;
  for (const auto& r : dir.requests()) ids.push_back(r.id);
  return ids;
}

class DirectoryTest : public ::testing::Test {
 protected:
  std::shared_ptr<Directory> reopen() { return Directory::open(db_, tmp_.path() / "tolka"); }

  TempDir tmp_;
  korvo_db::Db db_ = open_db(tmp_.path());
  std::shared_ptr<Directory> dir_ = reopen();
};

TEST_F(DirectoryTest, NamesAreNormalisedWhenAdded) {
  const std::string two_byte_70 = std::string(35, 'a') + [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += "\xc3\xa9";  // é
    return s;
  }();
  const std::string two_byte_60 = std::string(35, 'a') + [] {
    std::string s;
    for (int i = 0; i < 25; ++i) s += "\xc3\xa9";
    return s;
  }();
  const struct {
    std::string name;
    std::string stored;
  } kCases[] = {
      {"  Ann \t\t Lee\n", "Ann Lee"},
      {"a\xc2\xa0\xc2\xa0 b", "a b"},  // no-break spaces are white space too
      {" \t \n", "11111111"},          // blanks only: the first 8 characters of the ID
      {"", "11111111"},
      {two_byte_70, two_byte_60},  // 60 characters, not 60 bytes
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dir_->add(device('1'), c.name, std::nullopt).has_value());
    EXPECT_EQ(dir_->contact(device('1'))->name, c.stored);
  }
  EXPECT_EQ(clean_contact_name("", "abc"), "abc");
}

TEST_F(DirectoryTest, AddingAgainRenamesAndKeepsTicketTimeAndKind) {
  ASSERT_TRUE(dir_->add(device('1'), "Ann", "ticket-1").has_value());
  const auto first = *dir_->contact(device('1'));
  dir_->knock(device('1'));
  ASSERT_TRUE(dir_->add(device('1'), "Ann Lee", std::nullopt).has_value());
  const auto second = *dir_->contact(device('1'));
  EXPECT_EQ(second.name, "Ann Lee");
  EXPECT_EQ(second.ticket, "ticket-1");
  EXPECT_EQ(second.added, first.added);
  EXPECT_TRUE(dir_->requests().empty());  // the waiting request went with the add
  ASSERT_TRUE(dir_->add(device('1'), "Ann", "ticket-2").has_value());
  EXPECT_EQ(dir_->contact(device('1'))->ticket, "ticket-2");
}

TEST_F(DirectoryTest, RequestsKeepTheNewestTwentyNewestFirst) {
  const std::string digits = "0123456789abcdef";
  std::vector<std::string> ids;
  for (int i = 0; i < 21; ++i) ids.push_back(device(digits[i % 16]) + std::to_string(i));
  for (const auto& id : ids) EXPECT_TRUE(dir_->knock(id));
  const auto kept = request_ids(*dir_);
  ASSERT_EQ(kept.size(), kRequestLimit);
  EXPECT_EQ(kept.front(), ids[20]);
  EXPECT_EQ(kept.back(), ids[1]);  // the first, oldest one was pushed out

  EXPECT_FALSE(dir_->knock(ids[10]));  // renewed: not new, and at the front again
  EXPECT_EQ(request_ids(*dir_).front(), ids[10]);
  EXPECT_EQ(request_ids(*dir_).size(), kRequestLimit);
}

TEST_F(DirectoryTest, ASecondPairKeepsTheFirstTicketAndIsNotNew) {
  EXPECT_EQ(dir_->pair(device('a'), "  build   box ", "ticket-a"),
            (PairResult{Outcome::Pending, true}));
  dir_->knock(device('b'));
  EXPECT_EQ(dir_->pair(device('a'), "build box", std::nullopt),
            (PairResult{Outcome::Pending, false}));
  const auto requests = dir_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].id, device('a'));  // moved to the front
  EXPECT_EQ(requests[0].ticket, "ticket-a");
  EXPECT_EQ(requests[0].label, "build box");
  EXPECT_TRUE(requests[0].daemon);
}

TEST_F(DirectoryTest, PairFromAContactDependsOnItsKind) {
  dir_->pair(device('a'), "agent", "t");
  ASSERT_EQ(dir_->accept(device('a')), Accepted::Agent);
  const auto before = dir_->changes();
  EXPECT_EQ(dir_->pair(device('a'), "agent", std::nullopt), (PairResult{Outcome::Accepted, false}));
  EXPECT_EQ(dir_->changes(), before);
  EXPECT_TRUE(dir_->requests().empty());

  // A person contact with the same ID is not the agent: its pair waits like any other.
  ASSERT_TRUE(dir_->add(device('b'), "Bo", std::nullopt).has_value());
  EXPECT_EQ(dir_->pair(device('b'), "agent b", std::nullopt), (PairResult{Outcome::Pending, true}));
}

TEST_F(DirectoryTest, ADismissedAgentIsDeclinedUntilTheNextStart) {
  dir_->pair(device('a'), "agent", std::nullopt);
  ASSERT_TRUE(dir_->dismiss(device('a')).has_value());
  EXPECT_TRUE(dir_->requests().empty());
  EXPECT_EQ(dir_->pair(device('a'), "agent", std::nullopt), (PairResult{Outcome::Declined, false}));
  EXPECT_TRUE(dir_->requests().empty());

  // A person's dismissed request leaves no trace: the next knock is new.
  dir_->knock(device('b'));
  ASSERT_TRUE(dir_->dismiss(device('b')).has_value());
  EXPECT_TRUE(dir_->knock(device('b')));

  auto restarted = reopen();
  EXPECT_EQ(restarted->pair(device('a'), "agent", std::nullopt),
            (PairResult{Outcome::Pending, true}));
}

TEST_F(DirectoryTest, AcceptTurnsARequestIntoAContactOfItsKind) {
  const auto before = dir_->changes();
  EXPECT_EQ(dir_->accept(device('9')), Accepted::Nothing);
  EXPECT_EQ(dir_->changes(), before);
  EXPECT_EQ(row(db_, "contacts"), std::nullopt);  // nothing written

  // A person who is already a contact: renamed to the ID's first 8 characters, ticket kept.
  ASSERT_TRUE(dir_->add(device('1'), "Ann", "ticket-1").has_value());
  dir_->knock(device('1'));
  EXPECT_EQ(dir_->accept(device('1')), Accepted::Person);
  const auto ann = dir_->contact(device('1'));
  ASSERT_TRUE(ann.has_value());
  EXPECT_EQ(ann->name, "11111111");
  EXPECT_EQ(ann->ticket, "ticket-1");
  EXPECT_FALSE(ann->daemon);

  // An agent whose device is a contact already: replaced, as an agent, at the end.
  ASSERT_TRUE(dir_->add(device('2'), "Bo", std::nullopt).has_value());
  ASSERT_TRUE(dir_->add(device('3'), "Cy", std::nullopt).has_value());
  dir_->pair(device('2'), "", "ticket-2");
  EXPECT_EQ(dir_->accept(device('2')), Accepted::Agent);
  const auto doc = dir_->document();
  ASSERT_EQ(doc.contacts.size(), 3u);
  EXPECT_EQ(doc.contacts[2].id, device('2'));
  EXPECT_EQ(doc.contacts[2].name, "22222222");
  EXPECT_EQ(doc.contacts[2].ticket, "ticket-2");
  EXPECT_TRUE(doc.contacts[2].daemon);
  EXPECT_TRUE(doc.requests.empty());

  // `contact` looks at people only; `knows` at everyone.
  EXPECT_EQ(dir_->contact(device('2')), std::nullopt);
  EXPECT_TRUE(dir_->knows(device('2')));
  EXPECT_FALSE(dir_->knows(device('4')));
  ASSERT_EQ(dir_->daemons().size(), 1u);
  EXPECT_EQ(dir_->contacts().size(), 2u);
}

TEST_F(DirectoryTest, RenameAndRemove) {
  ASSERT_TRUE(dir_->add(device('1'), "Ann", std::nullopt).has_value());
  EXPECT_EQ(dir_->rename(device('1'), "  Ann   Lee "), true);
  EXPECT_EQ(dir_->contact(device('1'))->name, "Ann Lee");
  const auto before = dir_->changes();
  EXPECT_EQ(dir_->rename(device('7'), "Nobody"), false);
  EXPECT_GT(dir_->changes(), before);  // written all the same
  ASSERT_TRUE(dir_->remove(device('1')).has_value());
  EXPECT_FALSE(dir_->knows(device('1')));
  EXPECT_EQ(row(db_, "contacts"), R"({"contacts":[],"requests":[]})");
}

TEST_F(DirectoryTest, StoresExactlyTheDocumentsKeysInOrder) {
  ASSERT_TRUE(dir_->add("p1", "Ann", std::nullopt).has_value());
  dir_->pair("a1", "", "t1");
  ASSERT_EQ(dir_->accept("a1"), Accepted::Agent);
  dir_->pair("a2", "Box", "t2");
  dir_->knock("p2");
  const auto doc = dir_->document();
  const std::string expected = R"({"contacts":[)"
                               R"({"id":"p1","name":"Ann","added":)" +
                               std::to_string(doc.contacts[0].added) +
                               "},"
                               R"({"id":"a1","name":"a1","ticket":"t1","added":)" +
                               std::to_string(doc.contacts[1].added) +
                               R"(,"daemon":true}],"requests":[)"
                               R"({"id":"p2","at":)" +
                               std::to_string(doc.requests[0].at) +
                               "},"
                               R"({"id":"a2","at":)" +
                               std::to_string(doc.requests[1].at) +
                               R"(,"label":"Box","ticket":"t2","daemon":true}]})";
  EXPECT_EQ(row(db_, "contacts"), expected);
  // And it reads back as the same document in the next run.
  EXPECT_EQ(reopen()->document(), doc);
}

TEST_F(DirectoryTest, AFailedSaveIsReturnedAndTheChangeStaysInMemory) {
  store_test::refuse_writes(db_, "contacts");
  const auto before = dir_->changes();
  auto added = dir_->add(device('1'), "Ann", std::nullopt);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().message(), "database: refused");
  EXPECT_TRUE(dir_->knows(device('1')));
  EXPECT_EQ(dir_->changes(), before + 1);
  // pair and knock drop the failure.
  EXPECT_EQ(dir_->pair(device('a'), "", std::nullopt), (PairResult{Outcome::Pending, true}));
  EXPECT_TRUE(dir_->knock(device('b')));
  EXPECT_EQ(dir_->requests().size(), 2u);
  EXPECT_EQ(dir_->changes(), before + 3);
}

}  // namespace
}  // namespace korvo_client::tolka::contacts
