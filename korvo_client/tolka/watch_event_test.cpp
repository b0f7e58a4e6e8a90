// Tests of the watch stream's line reader, the event variants and the cached snapshot record.
#include "korvo_client/tolka/watch_event.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvo_client::tolka::watch {
namespace {

using E = WatchEvent;

// Feeds literal lines to read_line and compares the resulting Line, then checks the cached
// snapshot under the stricter stored rules. The cases sit in tables, and SCOPED_TRACE names the
// failing line. The helper builds an assistant item with the other members at their defaults,
// which is what an item with just "id", "role" and "text" reads as.
TranscriptItem item(std::uint64_t id, std::string text) {
  TranscriptItem i;
  i.id = id;
  i.role = ItemRole::Assistant;
  i.text = std::move(text);
  return i;
}

// Covers the accepted event forms. Both the wrongly cased "Delta" and the unheard-of "nope" become
// Unknown, so a newer agent's events do not break the stream.
TEST(TolkaWatchLine, EventsInObjectAndArrayForm) {
  // The empty optionals match the status line below, which leaves out "model", "profile" and
  // "error".
  const ConversationInfo info{"1", "n", ConversationRole::Primary, Activity::Idle, {}, {}, {}};
  const struct {
    std::string_view line;
    WatchEvent event;
  } kCases[] = {
      {R"({"event":{"type":"delta","text":"ab"}})", {E::Delta{"ab"}}},
      {R"({"event":{"type":"live","text":""}})", {E::Live{""}}},
      {R"({"event":{"type":"Delta","text":"ab"}})", {E::Unknown{}}},
      {R"({"event":{"type":"nope","items":7,"x":[1]}})", {E::Unknown{}}},
      {R"({"event":{"type":"ping","extra":{"a":1}}})", {E::Ping{}}},
      {R"({"event":{"type":"output","callId":"c","text":"t"}})", {E::Output{"c", "", "t"}}},
      {R"({"event":{"type":"item","item":{"id":4,"role":"assistant","text":"x"}}})",
       {E::Item{item(4, "x")}}},
      {R"({"event":{"type":"status","conversation":{"id":"1","name":"n","role":"primary","status":"idle"}}})",
       {E::Status{info}}},
      {R"({"event":{"type":"snapshot","items":[]}})", {E::Snapshot{}}},
      // A repeated key keeps its last value, "type" included.
      {R"({"event":{"type":"delta","type":"live","text":"x"}})", {E::Live{"x"}}},
      {R"({"event":{"type":"delta","text":"a","text":"b"}})", {E::Delta{"b"}}},
      // Positional forms: the type, then the variant's values in order.
      {R"({"event":["delta","ab"]})", {E::Delta{"ab"}}},
      {R"({"event":["ping"]})", {E::Ping{}}},
      {R"({"event":["nope"]})", {E::Unknown{}}},
      {R"({"event":["output","c","n","t"]})", {E::Output{"c", "n", "t"}}},
      {R"({"event":["snapshot",[],true]})", {E::Snapshot{{}, true, {}, {}, {}}}},
      // The event wins over "result"; other keys of the line are ignored.
      {R"({"result":1,"event":{"type":"ping"},"x":2})", {E::Ping{}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto read = read_line(c.line);
    // Stops this test at the first line that does not read, since the checks below dereference the
    // result; the error text is printed with it.
    ASSERT_TRUE(read) << read.error().to_string();
    // Must hold before std::get, which throws when the line is of another kind.
    ASSERT_TRUE(std::holds_alternative<WatchEvent>(*read));
    EXPECT_EQ(std::get<WatchEvent>(*read), c.event);
  }
}

// Failures from each stage: text that does not parse, a line that is not an object or has no known
// key, a type that is missing or not a string, and members the variant's table refuses. An array
// event fails both for a missing value, as in ["delta"], and for a surplus one, as in ["ping",1].
TEST(TolkaWatchLine, LinesThatFail) {
  const std::string_view kFailing[] = {
      R"({"event":{"text":"x"}})",      // no type
      R"({"event":{"type":5}})",        // numeric type
      R"({"event":{"type":"delta"}})",  // no text
      R"({"event":{"type":"delta","text":null}})",
      R"({"event":{"type":"snapshot","items":[],"more":null}})",
      R"({"event":{"type":"output","callId":"c"}})",
      R"({"event":["ping",1]})",
      R"({"event":["output","c","n"]})",
      R"({"event":["delta"]})",
      R"({"event":[]})",
      R"({"event":"delta"})",
      R"({"event":null})",
      R"({"event":{"type":"item","item":{"id":1,"role":"system","text":""}}})",
      "7",
      "[1]",
      "{}",
      R"({"other":1})",
      "{nope",
      R"({"event":{"type":"ping"}} x)",
  };
  for (auto line : kFailing) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(read_line(line));
  }
}

// The line kinds other than an event.
TEST(TolkaWatchLine, BlankEndAndRefusal) {
  // The empty string counts as blank too.
  for (std::string_view blank : {"", " ", " \t\r\f "}) {
    auto read = read_line(blank);
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::holds_alternative<Blank>(*read));
  }
  // A null result ends the stream just as an object does, because the key's presence is what
  // counts.
  for (std::string_view end : {R"({"result":null})", R"({"result":{"x":[1]}})"}) {
    auto read = read_line(end);
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::holds_alternative<Ended>(*read));
  }
  // The last row repeats "error": the later object replaces the earlier one whole, so the message
  // "m" is lost and the default message stands beside the code "c".
  const struct {
    std::string_view line;
    Refusal refusal;
  } kRefusals[] = {
      {R"({"error":{"code":"unknown_method","message":"No."}})", {"unknown_method", "No."}},
      {R"({"error":"nope"})", {"unknown", "The daemon refused."}},
      {R"({"error":{"code":7}})", {"unknown", "The daemon refused."}},
      {R"({"error":{"message":"m"},"error":{"code":"c"}})", {"c", "The daemon refused."}},
  };
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.line);
    auto read = read_line(c.line);
    ASSERT_TRUE(read);
    ASSERT_TRUE(std::holds_alternative<Refusal>(*read));
    EXPECT_EQ(std::get<Refusal>(*read), c.refusal);
  }
}

TEST(TolkaSnapshot, StoredCopyNeedsAllThreeKeys) {
  // Unknown keys such as "x" are tolerated even under the stored rules.
  auto snapshot =
      read_text<Snapshot>(R"({"items":[],"more":false,"seen":5,"x":1})", Source::Stored);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->seen, 5u);
  // Without "seen" the copy is refused; the struct's default of 0 does not stand in for it.
  EXPECT_FALSE(read_text<Snapshot>(R"({"items":[],"more":false})", Source::Stored));
  // The array form is held to the same rule: two values leave "seen" without one. Adding 0 as the
  // third, as in the next line, is enough.
  EXPECT_FALSE(read_text<Snapshot>(R"([[],false])", Source::Stored));
  EXPECT_TRUE(read_text<Snapshot>(R"([[],false,0])", Source::Stored));

  Snapshot kept{{item(1, "a"), item(2, "b")}, true, 1700000000};
  // Pins the exact stored text, so a change to the item table's order or write modes shows up here
  // as well.
  EXPECT_EQ(write_text(kept),
            R"({"items":[{"id":1,"role":"assistant","text":"a","tools":[],"error":null,"at":null},)"
            R"({"id":2,"role":"assistant","text":"b","tools":[],"error":null,"at":null}],)"
            R"("more":true,"seen":1700000000})");
  // Compares the read result directly with the value; a failed read counts as unequal, so no
  // separate check is needed.
  EXPECT_EQ(read_text<Snapshot>(write_text(kept), Source::Stored), kept);
}

}  // namespace
}  // namespace korvo_client::tolka::watch
