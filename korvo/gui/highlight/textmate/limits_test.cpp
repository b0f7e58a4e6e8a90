// Lines that would hold the highlighting thread: each ends in that line's error, quickly, and the
// next line parses from a fresh state.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <string>

#include "korvo/gui/highlight/textmate/internal/line_parser.h"

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"
#include "testing/instrumented.h"

namespace {

using namespace korvo::gui::highlight::textmate;

// The time this thread spent running: on a loaded machine the wall clock also counts the time
// other processes held the core, which says nothing about the engine.
std::chrono::nanoseconds thread_cpu_now() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The bound on a refused line's time; the instrumented builds run the engine several times
// slower, and the bound with them.
constexpr long kBoundMs = 50 * korvo_testing::kInstrumentedSlowdown;

std::unique_ptr<SyntaxSet> one_grammar(std::string json) {
  return SyntaxSet::build({{"Test", "source.test", {"test"}, std::move(json)}});
}

struct Timed {
  std::expected<LineOps, Error> result;
  std::chrono::milliseconds took;
};
Timed parse_timed(ParseState& state, const std::string& line) {
  const auto start = thread_cpu_now();
  auto result = state.parse_line(line);
  return {std::move(result),
          std::chrono::duration_cast<std::chrono::milliseconds>(thread_cpu_now() - start)};
}

TEST(LineLimits, LineBuiltToBacktrackIsAnErrorWithinFiftyMilliseconds) {
  auto set = one_grammar(R"({"scopeName": "source.test",
      "patterns": [{"match": "(x+x+)+y", "name": "keyword.test"}]})");
  ParseState state(set->syntaxes()[0]);
  ASSERT_TRUE(state.parse_line("xy\n"));  // compiles the rules outside the timing
  std::string line(40, 'x');
  line.push_back('\n');
  const auto timed = parse_timed(state, line);
  ASSERT_FALSE(timed.result);
  EXPECT_EQ(timed.result.error().kind, ErrorKind::SearchLimit);
  EXPECT_LT(timed.took.count(), kBoundMs) << timed.took.count() << " ms";
}

// The next line after an error is a text's first: it opens with the syntax's scope.
void expect_fresh(ParseState& state) {
  auto next = state.parse_line("-\n");
  ASSERT_TRUE(next);
  ASSERT_FALSE(next->empty());
  EXPECT_EQ(next->front(), (std::pair<std::size_t, ScopeStackOp>{
                               0, ScopeStackOp::push(*Scope::parse("source.test"))}));
}

TEST(LineLimits, BeginsThatMatchEmptyOneInsideAnotherAreAnErrorWithinFiftyMilliseconds) {
  // Rule rN opens where an "x" follows without consuming it, and holds only rN+1: each is a
  // rule of its own, so none enters itself again, and the chain is longer than a short line's
  // steps allow.
  const std::size_t kChain = internal::kBaseSteps + 100;
  std::string json =
      R"({"scopeName": "source.test", "patterns": [{"include": "#r0"}], "repository": {)";
  for (std::size_t i = 0; i < kChain; ++i) {
    if (i > 0) json += ',';
    json += "\"r" + std::to_string(i) + R"J(": {"begin": "(?=x)", "end": "y", "name": "r.test")J";
    if (i + 1 < kChain)
      json += R"(, "patterns": [{"include": "#r)" + std::to_string(i + 1) + "\"}]";
    json += '}';
  }
  json += "}}";
  auto set = one_grammar(std::move(json));
  {
    ParseState warm(set->syntaxes()[0]);  // compiles the rules and patterns outside the timing
    ASSERT_FALSE(warm.parse_line("x\n"));
  }
  ParseState state(set->syntaxes()[0]);
  ASSERT_TRUE(state.parse_line("a\n"));
  const auto timed = parse_timed(state, "x\n");
  ASSERT_FALSE(timed.result);
  EXPECT_EQ(timed.result.error().kind, ErrorKind::StepLimit);
  EXPECT_LT(timed.took.count(), kBoundMs) << timed.took.count() << " ms";
  expect_fresh(state);
}

TEST(LineLimits, CapturesReParsedWithTheirOwnRuleAreAnError) {
  // The capture is parsed again with the rule that captured it, which captures it again.
  auto set = one_grammar(R"J({"scopeName": "source.test", "patterns": [{"include": "#word"}],
      "repository": {"word": {"match": "(\\w+)", "name": "word.test",
                              "captures": {"1": {"patterns": [{"include": "#word"}]}}}}})J");
  ParseState state(set->syntaxes()[0]);
  auto result = state.parse_line("abc\n");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::NestingLimit);
  expect_fresh(state);
}

}  // namespace
