// Tests of the conversation records and the quote: their defaults, refusals and written forms,
// the quote constructor, and writer → reader round trips of every record family.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_test_support.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka {
namespace {

// Checks the conversation records and quotes by reading short JSON texts, comparing whole structs
// and comparing written text to the byte. item_of fills the three required fields and leaves the
// rest at their defaults, so a comparison with its result also proves that nothing else was set.
// The last test sends filled and empty records of the peer, work and conversation families through
// the writer and back.
TranscriptItem item_of(std::uint64_t id, ItemRole role, std::string text) {
  TranscriptItem item;
  item.id = id;
  item.role = role;
  item.text = std::move(text);
  return item;
}

// Reads an item with just its required keys and writes it again. The output gains "tools", "error"
// and "at", which are written even when empty; the other defaults stay out.
TEST(TolkaTranscriptItem, ShortItemWritesBackEveryDefaultInOrder) {
  auto item = from_peer<TranscriptItem>(R"({"id":7,"role":"user","text":"hi"})");
  ASSERT_TRUE(item);
  EXPECT_EQ(write_text(*item),
            R"({"id":7,"role":"user","text":"hi","tools":[],"error":null,"at":null})");
}

// Sets each member to something other than its default, so no write mode can drop a key and the
// full key order shows.
TEST(TolkaTranscriptItem, EveryKeyWrittenInTableOrder) {
  TranscriptItem item;
  item.id = 9;
  item.role = ItemRole::Assistant;
  item.text = "done";
  item.tools = {"bash"};
  // The second call has an empty summary and empty args, which are still written as "" because
  // ToolCall's defaulted keys use the plain write mode.
  item.calls = {ToolCall{"c1", "bash", "ls", "-l"}, ToolCall{"c2", "read", "", ""}};
  item.call_id = "c0";
  item.is_error = true;
  item.reply = Quote{"ann", "ok?"};
  item.error = "boom";
  item.at = 1700000000;
  item.speaker = "bot";
  item.pane = "p1";
  EXPECT_EQ(write_text(item),
            R"({"id":9,"role":"assistant","text":"done","tools":["bash"],"calls":[)"
            R"({"id":"c1","name":"bash","summary":"ls","args":"-l"},)"
            R"({"id":"c2","name":"read","summary":"","args":""}],"callId":"c0","isError":true,)"
            R"("reply":{"who":"ann","text":"ok?"},"error":"boom","at":1700000000,)"
            R"("speaker":"bot","pane":"p1"})");
  expect_round_trip(item);
}

// A null for an optional key reads like a missing key. A defaulted key may be missing but not
// null.
TEST(TolkaTranscriptItem, NullOnlyForOptionalKeys) {
  auto item = from_peer<TranscriptItem>(
      R"({"id":1,"role":"tool","text":"","callId":null,"reply":null,"error":null,"at":null,)"
      R"("speaker":null,"pane":null})");
  ASSERT_TRUE(item);
  // Equality covers all members, so this shows that the six nulls left no trace.
  EXPECT_EQ(*item, item_of(1, ItemRole::Tool, ""));
  for (std::string_view key : {"tools", "calls", "isError"}) {
    SCOPED_TRACE(key);
    // Builds one text per key, for example {"id":1,"role":"tool","text":"","tools":null}; the null
    // is the sole reason for refusal.
    const std::string text =
        std::string(R"({"id":1,"role":"tool","text":"",")") + std::string(key) + R"(":null})";
    EXPECT_FALSE(from_peer<TranscriptItem>(text));
  }
}

TEST(TolkaConversation, SmallRecordsAndThePage) {
  // The unknown key "extra" is skipped, not refused.
  auto quote = from_peer<Quote>(R"({"who":"ann","text":"ok","extra":1})");
  ASSERT_TRUE(quote);
  EXPECT_EQ(*quote, (Quote{"ann", "ok"}));
  auto call = from_peer<ToolCall>(R"({"id":"c1","name":"bash"})");
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, (ToolCall{"c1", "bash", "", ""}));
  auto running = from_peer<RunningTool>(R"({"callId":"c1"})");
  ASSERT_TRUE(running);
  EXPECT_EQ(*running, (RunningTool{"c1", "", ""}));

  EXPECT_TRUE(
      from_peer<ConversationInfo>(R"({"id":"1","name":"n","role":"session","status":"idle"})"));
  // Same text as the accepted one above but without "status", so the missing key is what fails.
  EXPECT_FALSE(from_peer<ConversationInfo>(R"({"id":"1","name":"n","role":"session"})"));
  // An unknown role name is refused; it does not fall back to the struct's default role.
  EXPECT_FALSE(
      from_peer<ConversationInfo>(R"({"id":"1","name":"n","role":"other","status":"idle"})"));

  auto page = from_peer<Transcript>(R"({"items":[]})");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->more);
  EXPECT_FALSE(page->conversation);
  EXPECT_FALSE(from_peer<Transcript>(R"({"more":true})"));
  // One unreadable item, here with the role "system", fails the whole page.
  EXPECT_FALSE(from_peer<Transcript>(R"({"items":[{"id":1,"role":"system","text":""}]})"));
}

TEST(TolkaQuote, OfCollapsesWhiteSpaceAndCutsByCharacters) {
  EXPECT_EQ(Quote::of("ann", "  hello \n\t world  "), (Quote{"ann", "hello world"}));
  // 241 characters (two bytes each) become the first 240 and "…".
  std::string long_text;
  // 241 two-byte characters are 482 bytes, so a limit counted in bytes would cut much earlier and
  // fail the comparison.
  for (int i = 0; i < 241; ++i) long_text += "\u00e9";
  std::string cut;
  for (int i = 0; i < 240; ++i) cut += "\u00e9";
  EXPECT_EQ(Quote::of("a", long_text).text, cut + "\u2026");
  // Exactly 240 characters is still within the limit, so no "…" is added.
  EXPECT_EQ(Quote::of("a", cut).text, cut);
  // Control characters leave the name before it is cut to 60 characters.
  std::string name = "\x1b[31m";
  for (int i = 0; i < 70; ++i) name += 'x';
  // Dropping the escape character leaves "[31m", 4 characters, followed by 70 x. The cut to 60
  // then keeps 56 of them. Cutting first would have counted the escape character and kept 55.
  EXPECT_EQ(Quote::of(name, "t").who, "[31m" + std::string(56, 'x'));
  // U+0085 is a control character of two bytes in UTF-8, so the filter has to work on characters,
  // not bytes. The literal is split after \x7f because a following c would be read as another hex
  // digit.
  EXPECT_EQ(Quote::of("a\u0085b\x7f"
                      "c",
                      "t")
                .who,
            "abc");
}

TEST(TolkaQuote, FromParamsNeedsStringWhoAndText) {
  EXPECT_EQ(Quote::from_params(korvo_client::parse_json_or_discarded(
                R"({"reply":{"who":"ann","text":" a  b "}})")),
            (Quote{"ann", "a b"}));
  // In turn: no reply, a null reply, no text, a number as the name, and a text of blanks whose
  // preview collapses to nothing.
  const std::string_view kNone[] = {
      R"({})",
      R"({"reply":null})",
      R"({"reply":{"who":"ann"}})",
      R"({"reply":{"who":1,"text":"t"}})",
      R"({"reply":{"who":"ann","text":"  "}})",
  };
  for (auto params : kNone) {
    SCOPED_TRACE(params);
    EXPECT_FALSE(Quote::from_params(korvo_client::parse_json_or_discarded(params)));
  }
  EXPECT_EQ(write_json(Quote{"ann", "hi"}).dump(), R"({"who":"ann","text":"hi"})");
}

// Positional initializers follow the declaration order of the structs, so reordering members in a
// record means revisiting these lines.
TEST(TolkaRecordRoundTrip, PeerWorkAndConversationFamilies) {
  ModelDetail detail{"p", "Provider", "m", "Model"};
  AgentDetail agent_detail{"a", "A", Role::Primary, "s", "i", {"t1"}, {"e1"}, detail};
  expect_round_trip(
      About{"n", "h", "linux", "dev", "1", "ws", "/home", detail, {agent_detail}, "logo"});
  // Default-built records check that empty values survive as well as filled ones.
  expect_round_trip(About{});
  expect_round_trip(
      Agents{{Agent{"a", "A", Role::Primary, Activity::Working, ModelRef{"p", "m"}, "err"},
              Agent{"b", "B", Role::Primary, Activity::Idle, {}, {}}}});
  expect_round_trip(Sessions{{Session{"s", "t", Activity::Idle, ModelRef{"p", "m"}, {}}}});
  expect_round_trip(Ack{});
  // 4294967295 is the largest unsigned 32-bit value; it must come back unchanged.
  Health full{"tolka", NodeKind::Daemon, "v", 4294967295u, true, "nick", "label"};
  expect_round_trip(full);
  // 18446744073709551615 is the largest unsigned 64-bit value. A path through a double would round
  // it, so this holds the id to exact integer handling.
  expect_round_trip(WorkBoard{{WorkItem{18446744073709551615u, "t", "doing", "o", "n", "w", 5}},
                              {ClosedWork{2, "c", "done", 6}}});
  // The first routine fills its last three members and the second leaves them empty, so both forms
  // are covered.
  expect_round_trip(Routines{{Routine{1, "r", "daily", "UTC", "p", true, 10, 9, "failed"},
                              Routine{2, "r2", "s", "", "", false, {}, {}, {}}}});
  ConversationInfo info{
      "1", "main", ConversationRole::Session, Activity::Working, ModelRef{"p", "m"}, "prof", "e"};
  expect_round_trip(info);
  // Nests an item and the conversation from above, so the page's round trip depends on their
  // tables too.
  expect_round_trip(Transcript{{item_of(3, ItemRole::Peer, "x")}, true, info});
  expect_round_trip(RunningTool{"c", "n", "out\n"});
}

}  // namespace
}  // namespace korvo_client::tolka
