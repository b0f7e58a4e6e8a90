/*
 * Checks how single log lines become TurnUsage values and how those are then reduced to hourly
 * sums. claude_turn_usage and pi_turn_usage read JSON records, parse_usage_line reads
 * tab-separated text, and each gives nullopt for a line that is not a countable turn. The turns
 * then pass through dedup_turns, which drops superseded copies of a message, and usage_buckets,
 * which adds up what remains; deduplication has to come first, or a message logged several times
 * would be summed several times. claude_line, pi_line and turn build the inputs, and the tests
 * share no state beyond these helpers.
 */
#include "korvo_index/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/json.h"

namespace korvo_index::scan {
namespace {

// A Claude assistant line at 2024-02-29T23:59:59Z (1709251199) with the given message id, model
// and usage members.
std::string claude_line(std::string_view id, std::string_view model, std::string_view usage,
                        std::string_view timestamp = "2024-02-29T23:59:59Z") {
  // Appended piece by piece: GCC 12 misreads chains of string temporaries as out of bounds.
  std::string line = R"({"type":"assistant","timestamp":")";
  line += timestamp;
  line += R"(","message":{"id":")";
  line += id;
  line += R"(","model":")";
  line += model;
  // The text content holds an escaped "usage" followed by braces, so a reader that merely searched
  // for that word would stop inside the message text instead of at the real member.
  line += R"(","role":"assistant","content":[{"type":"text","text":"ok \"usage\": {}"}],"usage":)";
  // The usage argument is spliced in as raw JSON, which lets a test pass null or wrongly typed
  // counts as well as an object.
  line += usage;
  line += "}}";
  return line;
}

TEST(ClaudeTurnUsage, ReadsTheFourCountsOfAnAssistantRecord) {
  auto t = claude_turn_usage(
      claude_line("msg_1", "claude-sonnet-4-5",
                  R"({"input_tokens":10,"output_tokens":20,"cache_read_input_tokens":30,)"
                  R"("cache_creation_input_tokens":40,"service_tier":"standard"})"));
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (TurnUsage{"msg_1", "claude-sonnet-4-5", 1709251199, 10, 20, 30, 40, false, 0}));
}

// An unusable count becomes zero without spoiling the others. The fourth count has to stay
// positive here: with all four at zero the line would be no turn at all, and the assertion on t
// would fail.
TEST(ClaudeTurnUsage, CountsThatAreNotNonNegativeIntegersCountZero) {
  auto t = claude_turn_usage(
      claude_line("m", "x",
                  R"({"input_tokens":-5,"output_tokens":2.5,"cache_read_input_tokens":"7",)"
                  R"("cache_creation_input_tokens":9})"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->input, 0u);
  EXPECT_EQ(t->output, 0u);
  EXPECT_EQ(t->cache_read, 0u);
  EXPECT_EQ(t->cache_write, 9u);
}

TEST(ClaudeTurnUsage, LinesThatAreNoTurnGiveNothing) {
  const std::string kUsage = R"({"input_tokens":1})";
  const struct {
    std::string_view why;
    // Owned, unlike the label beside it, because claude_line returns temporaries that a
    // string_view would outlive.
    std::string line;
  } kCases[] = {
      {"wrapper model", claude_line("m", "<synthetic>", kUsage)},
      {"all counts zero", claude_line("m", "x", R"({"input_tokens":0,"output_tokens":0})")},
      {"usage of no counts", claude_line("m", "x", "null")},
      {"no timestamp", R"({"type":"assistant","message":{"usage":{"input_tokens":1}}})"},
      {"bad timestamp", claude_line("m", "x", kUsage, "2024-02-29 23:59:59")},
      {"user record",
       R"({"type":"user","timestamp":"2024-01-01T00:00:00Z","message":{"usage":{"input_tokens":1}}})"},
      {"usage outside message",
       R"({"type":"assistant","timestamp":"2024-01-01T00:00:00Z","message":{},"usage":{"input_tokens":1}})"},
      {"message not an object",
       R"({"type":"assistant","timestamp":"2024-01-01T00:00:00Z","message":"usage"})"},
      {"cut line", claude_line("m", "x", kUsage).substr(0, 60)},
      {"not an object", R"([{"type":"assistant","message":{"usage":{"input_tokens":1}}}])"},
  };
  // Most rows spoil one thing in an otherwise countable record, so the trace label names the rule
  // that was missed. The cut line keeps 60 characters, which ends it inside the key "message",
  // after a complete type and timestamp.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(claude_turn_usage(c.line), std::nullopt);
  }
}

// The second "type" makes this an assistant record. The second "usage" replaces the first as a
// whole rather than merging with it, so the input count is 0 and not the 1 given earlier.
TEST(ClaudeTurnUsage, AMemberGivenTwiceKeepsItsLastValue) {
  auto t = claude_turn_usage(
      R"({"type":"user","type":"assistant","timestamp":"1970-01-01T01:00:00Z",)"
      R"("message":{"model":"a","usage":{"input_tokens":1},"usage":{"output_tokens":2}}})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->at, 3600);
  EXPECT_EQ(t->input, 0u);
  EXPECT_EQ(t->output, 2u);
}

// The cost argument is a raw fragment placed inside the usage object after its last count, so it
// must be empty or begin with a comma. The id stands on the record, not in the message, and is
// what the reader reports as message_id.
std::string pi_line(std::string_view cost) {
  std::string line = R"({"type":"message","id":"e1","timestamp":"2024-02-29T23:59:59Z",)";
  line += R"("message":{"role":"assistant","model":"claude-opus-4-5","content":[],)";
  line += R"("usage":{"input":100,"output":5,"cacheRead":7,"cacheWrite":0)";
  line += cost;
  line += "}}}";
  return line;
}

// Only cost.total counts, scaled by a million and rounded to nearest: 0.0123456 gives 12345.6 and
// so 12346. A total of 0 is still a recorded cost, whereas a negative, quoted or missing one
// leaves recorded false and the turn itself intact.
TEST(PiTurnUsage, RecordsANonNegativeCostInMicroDollars) {
  const struct {
    std::string_view cost;
    bool recorded;
    std::uint64_t micros;
  } kCases[] = {
      {R"(,"cost":{"input":0.001,"total":0.0123456})", true, 12346},
      {R"(,"cost":{"total":2})", true, 2000000},
      {R"(,"cost":{"total":0})", true, 0},
      {R"(,"cost":{"total":-0.5})", false, 0},
      {R"(,"cost":{"total":"0.5"})", false, 0},
      {R"(,"cost":0.5)", false, 0},
      {"", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cost);
    auto t = pi_turn_usage(pi_line(c.cost));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->message_id, "e1");
    EXPECT_EQ(t->model, "claude-opus-4-5");
    // 100 + 5 + 7 + 0: a bad cost must not disturb the token counts.
    EXPECT_EQ(t->input + t->output + t->cache_read + t->cache_write, 112u);
    EXPECT_EQ(t->recorded, c.recorded);
    EXPECT_EQ(t->cost_micros, c.micros);
  }
}

TEST(PiTurnUsage, NeedsAnAssistantMessageWithUsageAndATime) {
  EXPECT_EQ(pi_turn_usage(R"({"timestamp":"2024-01-01T00:00:00Z","message":{"role":"user",)"
                          R"("usage":{"input":1}}})"),
            std::nullopt);
  EXPECT_EQ(pi_turn_usage(R"({"message":{"role":"assistant","usage":{"input":1}}})"), std::nullopt);
  EXPECT_EQ(pi_turn_usage(R"({"timestamp":"2024-01-01T00:00:00Z","message":{"role":"assistant",)"
                          R"("usage":{"input":0}}})"),
            std::nullopt);
  // The top-level type is not examined; a "<" model is not refused for Pi.
  auto t = pi_turn_usage(R"({"type":"other","timestamp":"2024-01-01T00:00:00Z","message":)"
                         R"({"role":"assistant","model":"<m>","usage":{"output":3}}})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->model, "<m>");
  EXPECT_EQ(t->message_id, "");
}

// The fields are id, model, time, input, output, cache read, cache write and cost. Counts are
// strict: a negative, empty or overflowing one (2^64 in the table) refuses the line. The cost is
// lenient: "1.5" or an absent eighth field only means that no cost was recorded. A cost cannot
// rescue a line whose counts are all zero.
TEST(ParseUsageLine, ReadsTheRemoteFieldsStrictly) {
  const struct {
    std::string_view line;
    std::optional<TurnUsage> turn;
  } kCases[] = {
      {"msg_1\tclaude-x\t2024-02-29T23:59:59Z\t1\t2\t3\t4\t",
       TurnUsage{"msg_1", "claude-x", 1709251199, 1, 2, 3, 4, false, 0}},
      {"e1\tm\t1970-01-01T00:00:00Z\t+1\t0\t0\t0\t12346",
       TurnUsage{"e1", "m", 0, 1, 0, 0, 0, true, 12346}},
      {"e1\tm\t1970-01-01T00:00:00Z\t1\t0\t0\t0\t", TurnUsage{"e1", "m", 0, 1, 0, 0, 0, false, 0}},
      {"e1\tm\t1970-01-01T00:00:00Z\t1\t0\t0\t0\t1.5",
       TurnUsage{"e1", "m", 0, 1, 0, 0, 0, false, 0}},
      {"\t\t1970-01-01T00:00:00Z\t1\t0\t0\t0", TurnUsage{"", "", 0, 1, 0, 0, 0, false, 0}},
      {"e1\tm\t1970-01-01T00:00:00Z\t1\t0\t0", std::nullopt},
      {"e1\tm\t1970-01-01T00:00:00Z\t1\t-1\t0\t0\t", std::nullopt},
      {"e1\tm\t1970-01-01T00:00:00Z\t1\t\t0\t0\t", std::nullopt},
      {"e1\tm\t1970-01-01T00:00:00Z\t18446744073709551616\t0\t0\t0\t", std::nullopt},
      {"e1\tm\tyesterday\t1\t0\t0\t0\t", std::nullopt},
      {"e1\tm\t1970-01-01T00:00:00Z\t0\t0\t0\t0\t5", std::nullopt},
      {"e1\t<synthetic>\t1970-01-01T00:00:00Z\t1\t0\t0\t0\t", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_usage_line(c.line), c.turn);
  }
}

// Builds a turn whose output count doubles as a tag for telling turns apart. Passing no cost
// differs from passing 0, since only the latter sets recorded.
TurnUsage turn(std::string id, std::string model, std::int64_t at, std::uint64_t output,
               std::optional<std::uint64_t> cost = std::nullopt) {
  return TurnUsage{std::move(id),    std::move(model), at, 0, output, 0, 0,
                   cost.has_value(), cost.value_or(0)};
}

TEST(DedupTurns, OneMessageWrittenAsThreeLinesCountsOnceWithItsLastCounts) {
  // Left without its closing brace, which the loop adds after each output count.
  const std::string kUsage = R"({"input_tokens":5,"output_tokens":)";
  std::vector<TurnUsage> turns;
  for (int output : {1, 7, 30}) {
    auto t = claude_turn_usage(claude_line("msg_a", "m", kUsage + std::to_string(output) + "}"));
    ASSERT_TRUE(t);
    turns.push_back(*t);
  }
  turns.push_back(turn("", "m", 0, 2));
  turns.push_back(turn("", "m", 0, 2));
  // Put in front, so the input order is msg_b, three copies of msg_a, then two turns without an
  // id.
  turns.insert(turns.begin(), turn("msg_b", "m", 0, 9));

  auto kept = dedup_turns(turns);
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0].message_id, "msg_b");
  EXPECT_EQ(kept[1].message_id, "msg_a");
  EXPECT_EQ(kept[1].output, 30u);
  EXPECT_EQ(kept[2], kept[3]);  // turns without an id are all kept

  // msg_b and the two turns without an id share model and hour 0, hence one bucket. The msg_a
  // bucket shows an input of 5; summing the three lines without deduplication would give 15.
  auto buckets = usage_buckets(kept);
  ASSERT_EQ(buckets.size(), 2u);  // hour 0 and the leap day's last hour
  EXPECT_EQ(buckets[1].turns, 1u);
  EXPECT_EQ(buckets[1].input, 5u);
  EXPECT_EQ(buckets[1].output, 30u);
}

// A survivor keeps the position of its last occurrence, not its first. For a b a c b a the last a
// is turn 5, the last b turn 4 and the only c turn 3, which leaves 3, 4, 5. Empty ids never match
// each other.
TEST(DedupTurns, KeepsTheLastTurnOfEachIdWhereItStands) {
  const struct {
    std::vector<std::string> ids;
    std::vector<std::uint64_t> kept;  // the outputs, which number the turns
  } kCases[] = {
      {{}, {}},
      {{"a", "b", "c"}, {0, 1, 2}},
      {{"a", "b", "a", "c", "b", "a"}, {3, 4, 5}},
      {{"a", "", "a", "", "a"}, {1, 3, 4}},
      {{"x", "y", "x", "y", "x", "y", "z"}, {4, 5, 6}},
  };
  for (const auto& c : kCases) {
    std::vector<TurnUsage> turns;
    for (std::size_t i = 0; i < c.ids.size(); ++i) turns.push_back(turn(c.ids[i], "m", 0, i));
    std::vector<std::uint64_t> kept;
    for (const auto& t : dedup_turns(turns)) kept.push_back(t.output);
    EXPECT_EQ(kept, c.kept);
  }
}

// Order is by hour first and model second, so "b" at hour -1 precedes "a" at hour 0. Hours are
// floored: -1 / 3600 in C++ truncates to 0, which would put that turn in the wrong hour. In the
// bucket of "a" at hour 1, outputs 4 and 8 make 12 over two turns, but only one had a cost, so the
// last member is 1.
TEST(UsageBuckets, OneBucketPerUtcHourAndModelInOrder) {
  auto buckets = usage_buckets({
      turn("", "b", 3600, 1),       // 01:00:00
      turn("", "a", 3599, 2, 100),  // 00:59:59
      turn("", "a", 3600, 4, 250), turn("", "a", 7199, 8),
      turn("", "b", -1, 16),  // 23:59:59 the day before 1970: hour -1
  });
  ASSERT_EQ(buckets.size(), 4u);
  EXPECT_EQ(buckets[0], (UsageBucket{"b", -1, 0, 16, 0, 0, 1, 0, 0}));
  EXPECT_EQ(buckets[1], (UsageBucket{"a", 0, 0, 2, 0, 0, 1, 100, 1}));
  EXPECT_EQ(buckets[2], (UsageBucket{"a", 1, 0, 12, 0, 0, 2, 250, 1}));
  EXPECT_EQ(buckets[3], (UsageBucket{"b", 1, 0, 1, 0, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace korvo_index::scan

namespace korvo_index::scan {
namespace {

// The readers decide "is this JSON" themselves for speed; they must agree with a full parser.
TEST(ClaudeTurnUsage, AcceptsExactlyTheLinesThatAreJson) {
  const std::string kTurn = claude_line("m", "x", R"({"input_tokens":1})");
  // The brackets balance, so depth is the only unusual thing about this value; whatever the full
  // parser decides about it, the reader must decide too.
  std::string deep(10000, '[');
  deep += std::string(10000, ']');
  const std::string kExtras[] = {
      R"("\u00e9 \ud83d\ude00 \/ \b\f\n\r\t")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\ud83d\u0041")",
      R"("\x")",
      R"("\u12")",
      "\"\x01\"",
      "\"\xff\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf0\x9f\x98\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xe2\x82\"",
      "01",
      "-",
      "1.",
      "1e",
      "-0.5e+3",
      "0",
      "[1,]",
      "[1 2]",
      "{}",
      R"({"a":})",
      R"({"a" 1})",
      R"({"a":1,})",
      "tru",
      "nulll",
      "[[[]],[{}]]",
      deep,
      "\"unterminated",
  };
  // The extra member goes first into the record, its message or the message's usage: the three
  // objects whose other members the reader looks at.
  const std::string_view kObjectsAfter[] = {"", R"("message":)", R"("usage":)"};
  for (const auto& extra : kExtras) {
    for (std::string_view after : kObjectsAfter) {
      SCOPED_TRACE(extra.substr(0, 40) + " after " + std::string(after));
      std::string line = kTurn;
      // Index of the opening brace of the chosen object. Searching for "usage": with its plain
      // closing quote skips the escaped word in the message text, where a backslash stands before
      // that quote.
      const std::size_t brace = after.empty() ? 0 : line.find(after) + after.size();
      // The trailing comma is valid because each of the three objects already has a member to
      // follow it.
      line.insert(brace + 1, "\"x\":" + extra + ",");
      // The record is a countable turn apart from the extra member, so a missing result can only
      // mean that the reader rejected the JSON.
      EXPECT_EQ(claude_turn_usage(line).has_value(),
                !korvo_client::parse_json_or_discarded(line).is_discarded());
    }
  }
  EXPECT_TRUE(claude_turn_usage(" " + kTurn + " \r\n"));
  // White space between every two tokens, in each of the objects the reader looks into and in
  // those it passes over.
  std::string spaced;
  bool in_string = false;
  for (std::size_t i = 0; i < kTurn.size(); ++i) {
    const char c = kTurn[i];
    // A quote after a backslash does not end a string. The look-back is never reached at index 0,
    // where the character is a brace.
    if (c == '"' && kTurn[i - 1] != '\\') in_string = !in_string;
    const bool structural = c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',';
    // Characters inside strings are copied unchanged, so the spaced line carries the same values
    // and must yield an equal turn.
    spaced += structural && !in_string ? std::string(" \t") + c + "\r\n " : std::string(1, c);
  }
  // Together with the next check this keeps the comparison meaningful: the spacing really was
  // inserted, and the two results are not equal merely by both being empty.
  ASSERT_NE(spaced.find("\"content\" \t:\r\n  \t[\r\n  \t{"), std::string::npos);
  ASSERT_TRUE(claude_turn_usage(kTurn));
  EXPECT_EQ(claude_turn_usage(spaced), claude_turn_usage(kTurn));
  EXPECT_FALSE(claude_turn_usage(kTurn + " x"));
  EXPECT_FALSE(claude_turn_usage(kTurn + kTurn));
}

// The key has to be unescaped before it is compared, otherwise no role is found and the line is no
// turn. The total 1.5e-2 is 0.015, or 15000 micro-dollars.
TEST(PiTurnUsage, ReadsEscapedKeysAndCostsInAnyNumberForm) {
  auto t = pi_turn_usage(R"({"timestamp":"2024-01-01T00:00:00Z","message":{"r\u006fle":)"
                         R"("assistant","usage":{"input":1,"cost":{"total":1.5e-2}}}})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->cost_micros, 15000u);
  EXPECT_EQ(t->input, 1u);
}

}  // namespace
}  // namespace korvo_index::scan
