// Tests of the records this client stores: journal lines and the contacts, channels and offline
// documents.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/journal.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/record_test_support.h"

namespace korvo_client::tolka {
namespace {

// Pins the JSON forms that stored records are read from and written in. The reading tests set
// accepted text beside near misses: a record may come as an object by key or as an array by
// position, unknown keys are dropped, and a repeated field name refuses the whole text. Whole
// structs are compared where defaults matter, so a field left out of the JSON is checked too. The
// written form is compared as exact text, since key order and omitted fields are part of it. The
// last test sends filled and empty records of the stored kinds through both directions.
TEST(TolkaJournal, RecordsAndTheirOperations) {
  using chat::Entry;
  auto read = chat::read_record(R"({"thread":"t","op":"read","through":4})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->thread, "t");
  EXPECT_EQ(read->entry, (Entry{Entry::Read{4}}));

  // An operation may be given by number: 0 reads as "line" and 3 below as "forget". It may stand
  // before the thread, and a null "who" counts as not given.
  auto line = chat::read_record(
      R"({"op":0,"thread":"t","line":{"id":1,"mine":true,"text":"hi","at":5,"who":null},"request":"r"})");
  ASSERT_TRUE(line);
  // std::get throws when the entry holds another operation, so a wrong kind fails the test here.
  const auto& added = std::get<Entry::Line>(line->entry.op);
  EXPECT_EQ(added.line, (chat::Line{1, true, "hi", 5, {}, {}, {}}));
  EXPECT_EQ(added.request, "r");

  auto cursor =
      chat::read_record(R"({"thread":"t","op":"cursor","daemon":"d","session":"s","through":2})");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->entry, (Entry{Entry::Cursor{"d", "s", 2}}));
  // An unknown key and a trailing space are accepted; the next test shows that other text after
  // the record is not.
  auto forget = chat::read_record(R"({"thread":"t","op":3,"extra":1} )");
  ASSERT_TRUE(forget);
  EXPECT_EQ(forget->entry, (Entry{Entry::Forget{}}));

  // By position a line is id, mine, text, at, and the optional fields after them may be left off.
  // Without the fourth value it is refused, as the next test shows.
  auto positional = chat::read_record(R"({"thread":"t","op":"line","line":[1,false,"x",2]})");
  ASSERT_TRUE(positional);
  EXPECT_EQ(std::get<Entry::Line>(positional->entry.op).line.text, "x");
}

TEST(TolkaJournal, LinesThatAreSkipped) {
  // Many of these are one step from an accepted line: operation 4 is one past the last number,
  // "Line" differs only in case, and "through" may not be negative. A repeated key is refused even
  // when both values agree, as with "op":"read" given twice.
  const std::string_view kRefused[] = {
      "",
      "   ",
      "nope",
      R"(["t","read"])",
      R"({"thread":"t","op":"read","through":4} x)",
      R"({"op":"read","through":4})",
      R"({"thread":1,"op":"read","through":4})",
      R"({"thread":"t","through":4})",
      R"({"thread":"t","op":"Line","line":{"id":1,"mine":true,"text":"","at":1}})",
      R"({"thread":"t","op":4})",
      R"({"thread":"t","op":null})",
      R"({"thread":"t","op":{"read":null},"through":1})",
      R"({"thread":"t","op":"read","op":"read","through":1})",
      R"({"thread":"t","thread":"u","op":"forget"})",
      R"({"thread":"t","op":"read","through":1,"through":2})",
      R"({"thread":"t","op":"read","through":-1})",
      R"({"thread":"t","op":"line","line":{"id":1,"text":"","at":1}})",     // no "mine"
      R"({"thread":"t","op":"line","id":1,"mine":true,"text":"","at":1})",  // not nested
      R"({"thread":"t","op":"line","line":[1,false,"x"]})",
      R"({"thread":"t","op":"cursor","daemon":"d","through":2})",
  };
  for (auto text : kRefused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(chat::read_record(text));
  }
}

TEST(TolkaContacts, ReadDefaultsAndWrittenForm) {
  // "archived" is unknown and is dropped. The missing "added" reads as 0 and is then written out
  // as 0, while an unset ticket and a false daemon flag are left out.
  auto doc = contacts::read_file(R"({"contacts":[{"id":"ab","name":"Ann"}],"archived":true})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->contacts.at(0), (contacts::Contact{"ab", "Ann", {}, 0, false}));
  EXPECT_EQ(contacts::write_file(*doc),
            R"({"contacts":[{"id":"ab","name":"Ann","added":0}],"requests":[]})");

  auto request = from_store<contacts::Request>(R"({"id":"ab","at":5})");
  ASSERT_TRUE(request);
  EXPECT_EQ(*request, (contacts::Request{"ab", 5, {}, {}, false}));
  EXPECT_EQ(write_text(contacts::Request{"ab", 5, "Bot", "tk", true}),
            R"({"id":"ab","at":5,"label":"Bot","ticket":"tk","daemon":true})");
  // Same request as above but for the flag: false is written by leaving the key out, and reading
  // gives false back.
  EXPECT_EQ(write_text(contacts::Request{"ab", 5, "Bot", "tk", false}),
            R"({"id":"ab","at":5,"label":"Bot","ticket":"tk"})");

  // Two values are the least a contact needs by position and five the most: ["ab"] and the
  // six-value array below are both refused.
  auto positional = from_store<contacts::Contact>(R"(["ab","Ann"])");
  ASSERT_TRUE(positional);
  EXPECT_EQ(positional->name, "Ann");
  // Null stands for "none" only where the field is optional. The ticket may be null; "daemon" and
  // "added" may be left out, but null refuses them.
  EXPECT_TRUE(from_store<contacts::Contact>(R"({"id":"ab","name":"A","ticket":null})"));

  // A single bad contact or request refuses the whole document, not just that entry. A request
  // must give "at", unlike a contact's "added", which has a default.
  const std::string_view kRefused[] = {
      R"({"contacts":[{"id":"ab","name":"A","daemon":null}]})",
      R"({"contacts":[{"id":"ab","name":"A","added":null}]})",
      R"({"contacts":[{"id":"ab","name":"A","added":-1}]})",
      R"({"contacts":[{"id":"ab","name":"A","added":1.5}]})",
      R"({"contacts":[{"id":"ab"}]})",
      R"({"contacts":[["ab"]]})",
      R"({"contacts":[["ab","A",null,0,false,1]]})",
      R"({"requests":[{"id":"ab","label":"x"}]})",
      R"({"contacts":[],"contacts":[]})",
      R"({"contacts":null})",
      "",
      "null",
      "7",
      R"("x")",
  };
  for (auto text : kRefused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(contacts::read_file(text));
  }
}

TEST(TolkaChannels, ReadDefaultsAndWrittenForm) {
  auto empty = channels::read_file(" {} \n");
  ASSERT_TRUE(empty);
  EXPECT_EQ(channels::write_file(*empty), R"({"channels":[],"left":[],"removed":{},"agents":{}})");
  EXPECT_EQ(contacts::write_file(*contacts::read_file("{}")), R"({"contacts":[],"requests":[]})");

  // "members" must be given even when it is empty; the fields left at "" and 0 here may be
  // missing.
  auto channel = from_store<channels::Channel>(R"({"id":"c1","name":"ops","members":[]})");
  ASSERT_TRUE(channel);
  EXPECT_EQ(*channel, (channels::Channel{"c1", "ops", "", {}, 0}));
  EXPECT_FALSE(from_store<channels::Channel>(R"({"id":"c1","name":"ops"})"));
  EXPECT_FALSE(from_store<channels::Channel>(R"(["c1","ops"])"));
  // Members come fourth by position, so the third value has to be given to reach them. Only
  // "created" after them can be left off, and it reads as 0.
  auto four = from_store<channels::Channel>(R"(["c1","ops","d",[]])");
  ASSERT_TRUE(four);
  EXPECT_EQ(four->created, 0u);

  // Channel ids inside "agents" are data: a repeated one keeps the list given last.
  auto doc = channels::read_file(R"({"agents":{"c1":["a"],"c1":["b","c"]}})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->agents.at("c1"), (std::vector<std::string>{"b", "c"}));
  // A repeated "left" is refused because it is a field name, unlike the repeated channel id above.
  // Null does not stand for an empty list or map.
  for (std::string_view text :
       {R"({"left":null})", R"({"agents":null})", R"({"channels":[{"id":"c","name":"n"}]})",
        R"({"left":[],"left":[]})", R"({"removed":{"c":[1]}})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(channels::read_file(text));
  }
}

TEST(TolkaOffline, ReadDefaultsAndWrittenForm) {
  auto queued =
      from_store<offline::Queued>(R"({"conversation":"12","request":"r1","text":"hi","at":5})");
  ASSERT_TRUE(queued);
  EXPECT_FALSE(queued->reply);
  EXPECT_EQ(write_text(*queued), R"({"conversation":"12","request":"r1","text":"hi","at":5})");
  // A null reply and a missing one read as equal, so both are written without the key.
  EXPECT_EQ(from_store<offline::Queued>(
                R"({"conversation":"12","request":"r1","text":"hi","reply":null,"at":5})"),
            queued);
  // The reply comes before "at", so by position null must hold its place: four values end before
  // "at" and are refused, five are accepted.
  EXPECT_FALSE(from_store<offline::Queued>(R"(["12","r1","hi",null])"));
  EXPECT_TRUE(from_store<offline::Queued>(R"(["12","r1","hi",null,5])"));

  for (std::string_view empty : {"{}", R"({"daemons":{}})"}) {
    auto doc = offline::read_file(empty);
    ASSERT_TRUE(doc);
    EXPECT_EQ(offline::write_file(*doc), R"({"daemons":{}})");
  }
  auto one = offline::read_file(R"({"daemons":{"d1":{}}})");
  ASSERT_TRUE(one);
  // The absent agent is written as null here, whereas a queued message leaves its absent reply
  // out.
  EXPECT_EQ(offline::write_file(*one),
            R"({"daemons":{"d1":{"label":"","agent":null,"conversations":{},"outbox":[]}}})");

  // Read as "b" then "a", written as "a" then "b": the daemons come out ordered by key, so the
  // text does not depend on the order they were read in.
  auto ordered = offline::read_file(R"({"daemons":{"b":{"label":"B"},"a":{"label":"A"}}})");
  ASSERT_TRUE(ordered);
  EXPECT_EQ(offline::write_file(*ordered),
            R"({"daemons":{"a":{"label":"A","agent":null,"conversations":{},"outbox":[]},)"
            R"("b":{"label":"B","agent":null,"conversations":{},"outbox":[]}}})");

  // The error sits deep inside one daemon each time, yet the whole document is refused: a queued
  // message without its request, an agent with an id alone, a conversation with only items and
  // "more", and a repeated label.
  for (std::string_view text : {
           R"({"daemons":{"d":{"outbox":[{"conversation":"1","text":"t","at":1}]}}})",
           R"({"daemons":{"d":{"agent":{"id":"a"}}}})",
           R"({"daemons":{"d":{"conversations":{"1":{"items":[],"more":false}}}}})",
           R"({"daemons":{"d":{"label":"x","label":"y"}}})",
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(offline::read_file(text));
  }
  auto no_agent = offline::read_file(R"({"daemons":{"d":{"agent":null}}})");
  ASSERT_TRUE(no_agent);
  EXPECT_FALSE(no_agent->daemons.at("d").agent);
}

TEST(TolkaStoredRoundTrip, EveryStoredFamily) {
  // The quotation marks inside the text have to be escaped on writing and restored on reading.
  Quote quote{"ann", "q \"x\""};
  // One contact has the optional fields set and the other has none, so both the written and the
  // left-out form are covered.
  expect_stored_round_trip(contacts::File{
      {contacts::Contact{"ab", "Ann", "tk", 7, true}, contacts::Contact{"cd", "Bo", {}, 0, false}},
      {contacts::Request{"ef", 9, "lbl", {}, true}}});
  expect_stored_round_trip(channels::File{{channels::Channel{"c1", "ops", "own", {"m1", "m2"}, 3}},
                                          {"gone"},
                                          {{"c1", {"x"}}},
                                          {{"c1", {"bot"}}, {"c2", {"a", "b"}}}});
  TranscriptItem item;
  item.id = 1;
  item.text = "hi";
  item.reply = quote;
  offline::Remembered remembered{
      "Lab",
      offline::RememberedAgent{"a", "A"},
      {{"12", watch::Snapshot{{item}, true, 8}}},
      {offline::Queued{"12", "r1", "hi", quote, 5}, offline::Queued{"12", "r2", "", {}, 6}}};
  // An empty daemon stands beside a filled one, so the defaults make the same trip as the values.
  expect_stored_round_trip(offline::File{{{"d1", remembered}, {"d0", offline::Remembered{}}}});
  expect_stored_round_trip(chat::Line{3, false, "t", 4, "who", "agent", quote});
}

}  // namespace
}  // namespace korvo_client::tolka
