// Tests of the shared record rules: value kinds, presence classes, positional forms, repeated
// keys by source, enumeration forms and the writer's escaping.
#include "korvo_client/tolka/record_io.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_test_support.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watch_event.h"

namespace korvo_client::tolka {
namespace {

// Each case puts one JSON value in the `id` place of an otherwise complete transcript item, so a
// refusal can only come from that value. A number with a fraction or an exponent is refused even
// when it is whole, as with `1.0` and `1e3`, and text is not converted.
TEST(TolkaRecordRead, UnsignedIntegersAreExactAndNothingElse) {
  const struct {
    std::string_view id;
    bool ok;
  } kCases[] = {
      {"0", true},
      {"18446744073709551615", true},
      {"18446744073709551616", false},
      {"-1", false},
      {"2.5", false},
      {"1.0", false},
      {"1e3", false},
      {"\"7\"", false},
      {"null", false},
      {"true", false},
      {"-0", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const std::string text =
        std::string(R"({"id":)") + std::string(c.id) + R"(,"role":"user","text":"")" + "}";
    auto stored = from_store<TranscriptItem>(text);
    EXPECT_EQ(stored.has_value(), c.ok);
    // `-0` is asserted for stored text alone; this test leaves the peer's result open.
    if (c.id != "-0") {
      EXPECT_EQ(from_peer<TranscriptItem>(text).has_value(), c.ok);
    }
    if (c.ok) {
      EXPECT_EQ(write_text(stored->id), std::string(c.id));
    }
  }
  // 2^64 - 1 has no exact double and the nearest one is 2^64, so a reader going through floating
  // point would fail here.
  auto top = from_store<TranscriptItem>(R"({"id":18446744073709551615,"role":"tool","text":""})");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->id, 18446744073709551615u);
}

// 4294967295 is 2^32 - 1. One more must be refused, not wrapped to 0 or clamped, and `3.0` is
// refused though its value is whole.
TEST(TolkaRecordRead, ThirtyTwoBitKeysStopAtTheirMaximum) {
  EXPECT_TRUE(from_peer<Health>(R"({"name":"tolka","version":"x","api":4294967295})"));
  EXPECT_FALSE(from_peer<Health>(R"({"name":"tolka","version":"x","api":4294967296})"));
  EXPECT_FALSE(from_peer<Health>(R"({"name":"tolka","version":"x","api":3.0})"));
}

TEST(TolkaRecordRead, FlagsAreOnlyTrueAndFalse) {
  for (std::string_view flag : {"0", "1", "\"true\"", "null"}) {
    SCOPED_TRACE(flag);
    const std::string text = std::string(R"({"name":"tolka","version":"x","api":3,"allowed":)") +
                             std::string(flag) + "}";
    EXPECT_FALSE(from_peer<Health>(text));
  }
}

TEST(TolkaRecordRead, UnknownKeysAreSkippedWhateverTheyHoldAndOrderDoesNotMatter) {
  auto a = from_peer<ModelRef>(R"({"provider":"a","modelId":"b","extra":[1,{"x":null}]})");
  auto b = from_peer<ModelRef>(R"({"extra":[1,{"x":null}],"modelId":"b","provider":"a"})");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(*a, (ModelRef{"a", "b"}));
  EXPECT_EQ(*a, *b);
  // Keys are matched exactly: snake case and other capitals are unknown keys.
  EXPECT_FALSE(from_peer<ModelRef>(R"({"provider":"a","model_id":"b"})"));
  EXPECT_FALSE(from_peer<ModelRef>(R"({"provider":"a","ModelId":"b"})"));
}

TEST(TolkaRecordRead, NullReadsOnlyForOptionalKeys) {
  // Null counts as a value and not as absence: a required key refuses it, an optional key reads it
  // as none, and a defaulted key takes its default only when it is left out.
  const struct {
    std::string_view text;
    bool ok;
  } kCases[] = {
      {R"({"name":"tolka","version":"x","api":3})", true},
      {R"({"name":null,"version":"x","api":3})", false},                    // required
      {R"({"name":"tolka","version":"x","api":3,"nickname":null})", true},  // optional
      {R"({"name":"tolka","version":"x","api":3,"kind":null})", false},     // default
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(from_peer<Health>(c.text).has_value(), c.ok);
  }
  // A defaulted text: absent gives "", null refuses.
  auto about = from_peer<About>("{}");
  ASSERT_TRUE(about);
  EXPECT_EQ(about->name, "");
  EXPECT_FALSE(from_peer<About>(R"({"name":null})"));
}

// The path tells where the problem sits: a missing key is reported at the object that lacks it,
// `items[0]`, while a bad value is reported at its own key, `items[0].role`. At the top level the
// path is empty and the ` at ` part is left out, as in the duplicate case.
TEST(TolkaRecordRead, RefusalsNameTheKeyAndTheProblem) {
  auto missing = from_store<Transcript>(R"({"items":[{"id":1,"role":"user"}]})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), "missing field `text` at items[0]");
  auto role = from_store<Transcript>(R"({"items":[{"id":1,"role":"system","text":""}]})");
  ASSERT_FALSE(role);
  EXPECT_EQ(role.error().to_string(),
            "unknown variant `system`, expected `user`, `assistant`, `tool` or `peer` at "
            "items[0].role");
  auto dup = from_store<ModelRef>(R"({"provider":"a","modelId":"b","provider":"c"})");
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().to_string(), "duplicate field `provider`");
}

TEST(TolkaRecordRead, RepeatedKeyRefusesStoredTextAndKeepsTheLastInAPeerValue) {
  constexpr std::string_view kText = R"({"who":"ann","text":"first","text":"second"})";
  EXPECT_FALSE(from_store<Quote>(kText));
  auto peer = from_peer<Quote>(kText);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->text, "second");
  // The same rule when a peer's value keeps every member (parsed without collapsing).
  auto kept = read_value<Quote>(*parse_text(kText), Source::Reply);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text, "second");
  // Deep inside a record too.
  constexpr std::string_view kNested =
      R"({"items":[{"id":1,"role":"user","text":"a","text":"b"}]})";
  // The repeated `text` sits inside an item, so the stored source must be handed down from the
  // transcript to the item's reader for this refusal.
  EXPECT_FALSE(from_store<Transcript>(kNested));
  auto page = from_peer<Transcript>(kNested);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->items.at(0).text, "b");
  // A repeated unknown key is no duplicate.
  EXPECT_TRUE(from_store<Quote>(R"({"who":"a","x":1,"x":2,"text":"b"})"));
}

// The one row on which the two readers differ is `{"working":{}}`: a reply refuses an empty object
// as the variant's content and a watch event takes it. Both accept null content, want exactly one
// key and match names by case.
TEST(TolkaRecordRead, EnumerationFormsBySource) {
  const struct {
    std::string_view status;
    bool in_reply;
    bool in_watch_event;
  } kCases[] = {
      {R"("working")", true, true},
      {R"({"working":null})", true, true},
      {R"({"working":{}})", false, true},
      {R"("Working")", false, false},
      {R"("busy")", false, false},
      {R"({"working":null,"idle":null})", false, false},
      {R"({})", false, false},
      {R"({"working":1})", false, false},
      {R"({"working":{"a":1}})", false, false},
      {R"({"busy":null})", false, false},
      {R"(null)", false, false},
      {R"(1)", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    const std::string info = std::string(R"({"id":"1","name":"n","role":"primary","status":)") +
                             std::string(c.status) + "}";
    auto reply = from_peer<ConversationInfo>(info);
    EXPECT_EQ(reply.has_value(), c.in_reply);
    if (reply) {
      EXPECT_EQ(reply->status, Activity::Working);
    }

    // The same conversation object is wrapped as a status event, so the two results differ by
    // reader and not by input.
    const std::string line = R"({"event":{"type":"status","conversation":)" + info + "}}";
    auto event = watch::read_line(line);
    EXPECT_EQ(event.has_value(), c.in_watch_event);
    if (event) {
      const auto& status =
          std::get<watch::WatchEvent::Status>(std::get<watch::WatchEvent>(*event).event);
      EXPECT_EQ(status.conversation.status, Activity::Working);
    }
  }
}

// A positional record is an array of values in key order. Trailing values may be left out only
// down to the shortest length, and extra values are refused, so `ModelRef` takes exactly two.
TEST(TolkaRecordRead, PositionalFormDownToTheShortestLength) {
  const struct {
    std::string_view text;
    bool ok;
  } kModelRefs[] = {{R"(["a","b"])", true}, {R"(["a"])", false}, {R"(["a","b","c"])", false}};
  for (const auto& c : kModelRefs) {
    SCOPED_TRACE(c.text);
    auto r = from_peer<ModelRef>(c.text);
    EXPECT_EQ(r.has_value(), c.ok);
    if (r) {
      EXPECT_EQ(*r, (ModelRef{"a", "b"}));
    }
  }
  // A session of three values has no model and no error; an agent needs its model's place.
  auto session = from_peer<Session>(R"(["s1","t","idle"])");
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->model);
  EXPECT_FALSE(session->error);
  // Four values leave no place for the model and are refused; with null as the fifth, the same
  // agent reads and has no model.
  EXPECT_FALSE(from_peer<Agent>(R"(["a","n","primary","idle"])"));
  auto agent = from_peer<Agent>(R"(["a","n","primary","idle",null])");
  ASSERT_TRUE(agent);
  EXPECT_FALSE(agent->model);
  // `Ack` has no keys: any object, and only the empty array.
  EXPECT_TRUE(from_peer<Ack>(R"({"anything":[1]})"));
  EXPECT_TRUE(from_peer<Ack>("[]"));
  EXPECT_FALSE(from_peer<Ack>("[1]"));
  EXPECT_FALSE(from_peer<Ack>("null"));
  EXPECT_FALSE(from_peer<Ack>(R"("ok")"));
}

TEST(TolkaRecordRead, OneBadElementRefusesTheWholeList) {
  // The first agent is valid and the second has a role that is refused, `helper`. The list is not
  // shortened to its good elements.
  EXPECT_FALSE(from_peer<Agents>(
      R"({"agents":[{"id":"a","name":"A","role":"primary","status":"idle"},
                    {"id":"b","name":"B","role":"helper","status":"idle"}]})"));
  EXPECT_FALSE(
      from_peer<About>(R"({"agents":[{"id":"a","name":"A","role":"primary","tools":[1]}]})"));
}

// 100,000 nested arrays do parse, which the assertion checks first, so the refusal has to come
// from `read_json`. Recursing once per level could exhaust the stack before any result is
// returned.
TEST(TolkaRecordRead, DeepPeerValuesAreRefusedNotRecursedInto) {
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  auto value = korvo_client::parse_json_or_discarded(deep);
  ASSERT_FALSE(value.is_discarded());
  EXPECT_FALSE(read_json<Ack>(value));
}

TEST(TolkaRecordWrite, EscapingMatchesPythonCompactJson) {
  // Expected texts from python3: json.dumps(s, ensure_ascii=False, separators=(',', ':')).
  const struct {
    // The first text is built with an explicit length of 16 because its first byte is NUL; a plain
    // literal would end there and give an empty string. The literals around `\x7f` are split so
    // that the `e` that follows is not taken as another hex digit.
    std::string text;
    std::string json;
  } kCases[] = {
      {std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f", 16),
       R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f")"},
      {"\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
       R"("\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f")"},
      {R"("quoted" \back\ /solidus/)", R"("\"quoted\" \\back\\ /solidus/")"},
      {"del\x7f"
       "ete",
       "\"del\x7f"
       "ete\""},
      {"caf\u00e9 \u65e5\u672c\u8a9e \U0001F600 \u2028\u2029 \u0085",
       "\"caf\u00e9 \u65e5\u672c\u8a9e \U0001F600 \u2028\u2029 \u0085\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(write_text(c.text), c.json);
    // The peers' writer (nlohmann's compact dump) agrees, and the text reads back.
    EXPECT_EQ(Json(c.text).dump(), c.json);
    EXPECT_EQ(read_text<std::string>(c.json, Source::Stored), c.text);
  }
  // Text that is not UTF-8 is still written as valid JSON.
  EXPECT_EQ(write_text(std::string("a\xff"
                                   "b")),
            "\"a\uFFFDb\"");
}

}  // namespace
}  // namespace korvo_client::tolka
