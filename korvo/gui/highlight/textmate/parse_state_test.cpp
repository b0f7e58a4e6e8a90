// Parsing with small grammars written for the test, one per feature of the grammar language. The
// expected tokens are what vscode-textmate 9.4.0 gives for the same grammar and text.
#include "korvo/gui/highlight/textmate/parse_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace {

using namespace korvo::gui::highlight::textmate;

// Each token of each line as "LINE:START-END scope scope ...", neighbouring runs with one stack
// merged, the "\n" left out. Checks on the way that the operations are ordered, within the line,
// and apply.
std::vector<std::string> tokens(const Syntax& syntax, std::string_view text) {
  // A refused line is kept as a token too, with its message in `error`, no scopes and both offsets
  // 0, so that it shows up in order among the real ones.
  struct Token {
    std::size_t line, start, end;
    std::vector<Scope> scopes;
    std::string error;
  };
  std::vector<Token> found;
  // The state and the stack advance together: the operations of one line only make sense on the
  // stack that the lines before it left, so wherever one is reset the other must be as well.
  ParseState state(syntax);
  ScopeStack stack;
  std::size_t number = 0;
  // Records the run [start, end) under the scopes now on the stack. Empty runs, which several
  // operations at one offset produce, are dropped. A run that continues the last token with the
  // same scopes lengthens it, so the expected lists do not depend on operations that leave the
  // scopes as they were. The line number is part of the test because offsets start again at 0 on
  // each line.
  auto add = [&](std::size_t start, std::size_t end) {
    if (start >= end) return;
    const auto scopes = stack.scopes();
    if (!found.empty() && found.back().line == number && found.back().end == start &&
        std::ranges::equal(found.back().scopes, scopes)) {
      found.back().end = end;
      return;
    }
    // The scopes are copied into the token, since the operations still to come change the stack.
    found.push_back({number, start, end, {scopes.begin(), scopes.end()}, {}});
  };
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // The line keeps its "\n" (hence nl + 1): parse_line refuses a line without one as
    // NoLineBreak.
    const std::string line(text.substr(0, nl + 1));
    text.remove_prefix(nl + 1);
    ++number;
    auto ops = state.parse_line(line);
    if (!ops) {
      // The message goes into the result instead of failing here, so a case that expects no error
      // fails with the message visible in the list comparison. A new state and an empty stack
      // follow, since the next line pushes the syntax's scope again.
      found.push_back({number, 0, 0, {}, ops.error().message()});
      state = ParseState(syntax);
      stack.clear();
      continue;
    }
    // The length without the "\n". An operation may sit at line.size(), one past this, so offsets
    // are clamped to it before a run is recorded: for "a z\n" length is 3, and an operation at 4
    // ends the last run at 3.
    const std::size_t length = line.size() - 1;
    std::size_t prev = 0;
    for (const auto& [offset, op] : *ops) {
      EXPECT_LE(prev, offset) << "line " << number;
      EXPECT_LE(offset, line.size()) << "line " << number;
      // The run before `offset` is recorded first, because it has the scopes in force before this
      // operation; applying the operation first would give that text the scopes of what follows
      // it.
      add(std::min(prev, length), std::min(offset, length));
      // EXPECT rather than ASSERT, as GoogleTest's ASSERT macros return without a value and cannot
      // be used in a function that returns one.
      EXPECT_TRUE(stack.apply(op)) << "line " << number << " at " << offset;
      prev = offset;
    }
    // What follows the last operation up to the line break; with no operations at all this is the
    // whole line, under the stack carried over from the line before.
    add(std::min(prev, length), length);
  }
  std::vector<std::string> out;
  for (const Token& t : found) {
    // A token reads "1:0-3 source.t a.t", with the outermost scope first, and a refused line reads
    // "2: error: " and its message.
    std::string s = std::to_string(t.line) + ":";
    if (!t.error.empty()) {
      out.push_back(s + " error: " + t.error);
      continue;
    }
    s += std::to_string(t.start) + "-" + std::to_string(t.end);
    for (Scope scope : t.scopes) s += " " + std::string(scope.name());
    out.push_back(std::move(s));
  }
  return out;
}

// One grammar feature with its text and the tokens it must give. Grammars after the first are
// there to be included by it.
struct Case {
  const char* feature;
  std::vector<std::string> grammars;  // the first is the one parsed with
  std::string_view text;
  std::vector<std::string> expected;
};

// Builds a set in which grammar i is named "G<i>" and has the extension "g<i>". The order is kept,
// so the tests take syntaxes()[0] as the grammar listed first.
std::unique_ptr<SyntaxSet> set_of(const std::vector<std::string>& grammars) {
  std::vector<SyntaxSource> sources;
  // The 14 is the length of `"scopeName": "`, so the grammars must spell the key with exactly that
  // one space. For `{"scopeName": "source.t"` the key is found at 1, start is 15, the closing
  // quote is at 23, and the scope is the 8 characters between. This is a text search, not JSON
  // parsing, so it also works on a grammar that is broken further on.
  for (std::size_t i = 0; i < grammars.size(); ++i) {
    // The scope is the grammar's own "scopeName", which every grammar here states first.
    const std::size_t start = grammars[i].find("\"scopeName\": \"") + 14;
    std::string scope = grammars[i].substr(start, grammars[i].find('"', start) - start);
    sources.push_back(
        {"G" + std::to_string(i), std::move(scope), {"g" + std::to_string(i)}, grammars[i]});
  }
  return SyntaxSet::build(std::move(sources));
}

const Case kCases[] = {
    {"match with captures, one re-parsed with patterns",
     {R"J({"scopeName": "source.t", "patterns": [{"match": "(\\w+)(=)(\"([^\"\\\\]|\\\\.)*\")",
          "name": "meta.assign.t", "captures": {"1": {"name": "variable.t"},
          "2": {"name": "keyword.operator.t"},
          "3": {"name": "string.t", "patterns": [{"match": "\\\\.", "name": "constant.escape.t"}]},
          "4": {"name": "content.t"}}}]})J"},
     "key=\"a\\\"b\" x\n",
     {"1:0-3 source.t meta.assign.t variable.t", "1:3-4 source.t meta.assign.t keyword.operator.t",
      "1:4-6 source.t meta.assign.t string.t",
      "1:6-8 source.t meta.assign.t string.t constant.escape.t",
      "1:8-10 source.t meta.assign.t string.t", "1:10-12 source.t"}},

    {"begin/end: captures, contentName, back-reference in end, applyEndPatternLast",
     {R"J({"scopeName": "source.t", "patterns": [
          {"begin": "<<(\\w+)", "end": "^\\1$", "name": "string.heredoc.t", "contentName": "content.t",
           "beginCaptures": {"0": {"name": "punct.begin.t"}, "1": {"name": "entity.delim.t"}},
           "endCaptures": {"0": {"name": "punct.end.t"}}},
          {"begin": "\\(", "end": "\\)", "name": "meta.paren.t", "applyEndPatternLast": 1,
           "patterns": [{"match": "\\)\\)", "name": "double.t"}, {"include": "$self"}]}]})J"},
     "x <<EOF\nbody EOF\nEOF\n(a))b)\n",
     {"1:0-2 source.t", "1:2-4 source.t string.heredoc.t punct.begin.t",
      "1:4-7 source.t string.heredoc.t punct.begin.t entity.delim.t",
      "2:0-8 source.t string.heredoc.t content.t", "3:0-3 source.t string.heredoc.t punct.end.t",
      "4:0-2 source.t meta.paren.t", "4:2-4 source.t meta.paren.t double.t",
      "4:4-6 source.t meta.paren.t"}},

    {"begin/while with whileCaptures and a back-reference in while",
     {R"J({"scopeName": "source.t", "patterns": [{"begin": "^(>+) ", "while": "^(\\1) ", "name": "quote.t",
          "beginCaptures": {"1": {"name": "marker.t"}}, "whileCaptures": {"1": {"name": "marker.t"}},
          "patterns": [{"match": "\\*\\w+\\*", "name": "em.t"}]}]})J"},
     "> a *b*\n> c\nd\n>> e\n>> f\n> g\n",
     {"1:0-1 source.t quote.t marker.t", "1:1-4 source.t quote.t", "1:4-7 source.t quote.t em.t",
      "2:0-1 source.t quote.t marker.t", "2:1-3 source.t quote.t", "3:0-1 source.t",
      "4:0-2 source.t quote.t marker.t", "4:2-4 source.t quote.t",
      "5:0-2 source.t quote.t marker.t", "5:2-4 source.t quote.t",
      "6:0-1 source.t quote.t marker.t", "6:1-3 source.t quote.t"}},

    {"captures in names, with a case change; a group that did not take part stays as written",
     {R"J({"scopeName": "source.t", "patterns": [{"match": "(\\w+):(\\w+)",
          "name": "entity.$1.${2:/downcase}.$3 tag.${1:/upcase}.t"}]})J"},
     "Key:VALUE a:b\n",
     {"1:0-9 source.t entity.Key.value.$3 tag.KEY.t", "1:9-10 source.t",
      "1:10-13 source.t entity.a.b.$3 tag.A.t"}},

    {"includes: #rule, $self, scope#rule, a scope, $base, a rule-level repository; missing ones "
     "match nothing",
     {R"J({"scopeName": "source.outer", "patterns": [{"include": "#group"}, {"include": "source.inner#number"},
          {"include": "source.missing"}, {"include": "#missing"}, {"include": "#wrapped"},
          {"include": "source.inner"}],
        "repository": {
          "group": {"begin": "\\(", "end": "\\)", "name": "meta.group.outer",
                    "patterns": [{"include": "#local"}, {"include": "$self"}],
                    "repository": {"local": {"match": "deep", "name": "ignored.outer"}}},
          "local": {"match": "nest", "name": "keyword.nest.outer"},
          "wrapped": {"patterns": [{"include": "#inner_local"}],
                      "repository": {"inner_local": {"match": "#x", "name": "comment.outer"}}}}})J",
      R"J({"scopeName": "source.inner", "patterns": [{"match": "word", "name": "entity.word.inner"},
          {"begin": "<", "end": ">", "name": "meta.angle.inner", "patterns": [{"include": "$base"}, {"include": "$self"}]}],
        "repository": {"number": {"match": "\\d+", "name": "constant.numeric.inner"}}})J"},
     "word (nest (deep)) 42 #x <nest word 7>\n",
     {"1:0-4 source.outer entity.word.inner", "1:4-5 source.outer",
      "1:5-6 source.outer meta.group.outer",
      "1:6-10 source.outer meta.group.outer keyword.nest.outer",
      "1:10-11 source.outer meta.group.outer",
      "1:11-17 source.outer meta.group.outer meta.group.outer",
      "1:17-18 source.outer meta.group.outer", "1:18-19 source.outer",
      "1:19-21 source.outer constant.numeric.inner", "1:21-22 source.outer",
      "1:22-24 source.outer comment.outer", "1:24-25 source.outer",
      "1:25-31 source.outer meta.angle.inner",
      "1:31-35 source.outer meta.angle.inner entity.word.inner",
      "1:35-36 source.outer meta.angle.inner",
      "1:36-37 source.outer meta.angle.inner constant.numeric.inner",
      "1:37-38 source.outer meta.angle.inner"}},

    {"\\A only on the text's first line, \\G only where the last match ended",
     {R"J({"scopeName": "source.t", "patterns": [{"match": "\\Afirst", "name": "keyword.first.t"},
          {"begin": "\\[", "end": "\\]", "name": "meta.bracket.t",
           "patterns": [{"match": "\\G\\w+", "name": "entity.lead.t"}, {"match": "\\w+", "name": "other.t"}]}]})J"},
     "first first [ab cd]\nfirst [x]\n",
     {"1:0-5 source.t keyword.first.t", "1:5-12 source.t", "1:12-13 source.t meta.bracket.t",
      "1:13-15 source.t meta.bracket.t entity.lead.t", "1:15-16 source.t meta.bracket.t",
      "1:16-18 source.t meta.bracket.t other.t", "1:18-19 source.t meta.bracket.t",
      "2:0-6 source.t", "2:6-7 source.t meta.bracket.t",
      "2:7-8 source.t meta.bracket.t entity.lead.t", "2:8-9 source.t meta.bracket.t"}},

    {"a rule whose only patterns are missing includes is left out",
     {R"J({"scopeName": "source.t", "patterns": [
          {"begin": "<", "end": ">", "name": "tag.t", "patterns": [{"include": "source.missing"}]},
          {"begin": "\\{", "end": "\\}", "name": "brace.t",
           "patterns": [{"include": "source.missing"}, {"match": "b", "name": "b.t"}]}]})J"},
     "<a> {b}\n",
     {"1:0-4 source.t", "1:4-5 source.t brace.t", "1:5-6 source.t brace.t b.t",
      "1:6-7 source.t brace.t"}},

    {"offsets count bytes of 2-, 3- and 4-byte characters; a repeated group captures its last",
     {R"J({"scopeName": "source.t", "patterns": [{"match": "([^\\x00-\\x7F])+", "name": "wide.t",
          "captures": {"1": {"name": "last.t"}}}]})J"},
     "x \u00e9\u20ac\U0001F600 y \u00e9\n",
     {"1:0-2 source.t", "1:2-7 source.t wide.t", "1:7-11 source.t wide.t last.t",
      "1:11-14 source.t", "1:14-16 source.t wide.t last.t"}},

    // An empty match that would repeat at one position ends the scan of the line, the rest of
    // which keeps the scopes in force; the next line goes on from there.
    {"a begin that matches empty and enters itself again",
     {R"J({"scopeName": "source.t", "patterns": [
          {"begin": "(?=x)", "end": "y", "name": "b.t", "patterns": [{"include": "$self"}]},
          {"match": "z", "name": "z.t"}]})J"},
     "axb\ny\nz\n",
     {"1:0-1 source.t", "1:1-3 source.t b.t b.t", "2:0-1 source.t b.t b.t",
      "3:0-1 source.t b.t z.t"}},

    {"two begins that match empty and enter each other",
     {R"J({"scopeName": "source.t", "patterns": [{"include": "#p"}, {"match": "z", "name": "z.t"}],
        "repository": {
          "p": {"begin": "(?=x)", "end": "y", "name": "p.t", "patterns": [{"include": "#q"}]},
          "q": {"begin": "(?=x)", "end": "y", "name": "q.t", "patterns": [{"include": "#p"}]}}})J"},
     "axb\nz\n",
     {"1:0-1 source.t", "1:1-3 source.t p.t q.t p.t", "2:0-1 source.t p.t q.t p.t"}},

    {"a match rule that matches empty",
     {R"J({"scopeName": "source.t", "patterns": [{"match": "(?=a)", "name": "e.t"}, {"match": "z", "name": "z.t"}]})J"},
     "a z\nz\n",
     {"1:0-3 source.t", "2:0-1 source.t z.t"}},

    {"a begin whose end matches empty where it began",
     {R"J({"scopeName": "source.t", "patterns": [{"begin": "(?=a)", "end": "(?=a)", "name": "b.t"},
          {"match": "z", "name": "z.t"}]})J"},
     "ab z\nz\n",
     {"1:0-4 source.t b.t", "2:0-1 source.t b.t"}},
};

TEST(ParseState, GrammarFeaturesGiveTheReferenceTokens) {
  for (const Case& c : kCases) {
    // Names the feature in a failure, as the cases all share one assertion.
    SCOPED_TRACE(c.feature);
    auto set = set_of(c.grammars);
    EXPECT_EQ(tokens(set->syntaxes()[0], c.text), c.expected);
  }
}

TEST(ParseState, MissingIncludesAreListed) {
  // The grammar includes "#missing" and "source.missing", which nothing defines. Its "#local" and
  // "#inner_local" are found in repositories and "source.inner" is in the set, so none of those is
  // listed.
  auto set = set_of(kCases[4].grammars);
  // The list is sorted, not in the order of the grammar: '#' comes before 's', although the
  // grammar names source.missing first.
  EXPECT_EQ(set->missing_includes(),
            (std::vector<std::string>{"source.outer: #missing", "source.outer: source.missing"}));
}

// Compares the raw operations, since tokens() merges runs and would hide where the syntax's scope
// is pushed.
TEST(ParseState, FirstLinePushesTheSyntaxScopeAndLaterLinesDoNot) {
  auto set =
      set_of({R"J({"scopeName": "source.t", "patterns": [{"match": "a", "name": "a.t"}]})J"});
  ParseState state(set->syntaxes()[0]);
  const Scope root = *Scope::parse("source.t");
  const Scope a = *Scope::parse("a.t");
  auto first = state.parse_line("ba\n");
  ASSERT_TRUE(first);
  // In "ba\n" the "b" matches nothing, so a.t is pushed at 1 and popped at 2, the offset of the
  // line break. The syntax's scope is never popped: it stays on the caller's stack for the next
  // line.
  EXPECT_EQ(*first, (LineOps{{0, ScopeStackOp::push(root)},
                             {1, ScopeStackOp::push(a)},
                             {2, ScopeStackOp::pop(1)}}));
  auto second = state.parse_line("a\n");
  ASSERT_TRUE(second);
  // The match now begins at 0, where the first line pushed source.t, and the only push there is
  // a.t.
  EXPECT_EQ(*second, (LineOps{{0, ScopeStackOp::push(a)}, {1, ScopeStackOp::pop(1)}}));
}

// Every refused line comes after one that leaves a string open, so a state that survived the error
// would show in the operations of the line after it.
TEST(ParseState, RefusedLinesAreErrorsAndTheNextLineStartsAfresh) {
  auto set = set_of({R"J({"scopeName": "source.t", "patterns": [
      {"begin": "\"", "end": "\"", "name": "string.t"}]})J"});
  const struct {
    std::string line;
    ErrorKind kind;
  } kRefused[] = {
      {"\"no line break", ErrorKind::NoLineBreak},  {"\"a\xff\n", ErrorKind::InvalidUtf8},
      {"\"a\xc3\n", ErrorKind::InvalidUtf8},         // a character cut by the line break
      {"\"\xed\xa0\x80\n", ErrorKind::InvalidUtf8},  // a surrogate
      {"\"\xc0\xaf\n", ErrorKind::InvalidUtf8},      // an overlong form
  };
  const Scope root = *Scope::parse("source.t");
  for (const auto& r : kRefused) {
    SCOPED_TRACE(r.line);
    ParseState state(set->syntaxes()[0]);
    // Leaves string.t in force, and is asserted because the rest of the loop proves nothing unless
    // the string really was opened.
    ASSERT_TRUE(state.parse_line("\"open string\n"));
    auto refused = state.parse_line(r.line);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, r.kind);
    // The string opened on the first line is forgotten: the next line is a text's first.
    auto next = state.parse_line("x\n");
    ASSERT_TRUE(next);
    // Exactly one operation: the syntax's scope is pushed again, and there is no pop or other
    // trace of string.t. The "x" matches no pattern, so nothing else can appear.
    EXPECT_EQ(*next, (LineOps{{0, ScopeStackOp::push(root)}}));
  }
}

// The set is built even when a grammar is broken; the error comes out of parse_line. The truncated
// JSON still states its scopeName, which set_of needs.
TEST(ParseState, GrammarsThatCannotBeUsedAreErrorsOnEveryLine) {
  const struct {
    const char* what;
    std::string grammar;
    ErrorKind kind;
  } kBroken[] = {
      {"not JSON", R"J({"scopeName": "source.t", "patterns": [)", ErrorKind::BadGrammar},
      {"patterns not a list", R"J({"scopeName": "source.t", "patterns": {"match": "a"}})J",
       ErrorKind::BadGrammar},
      {"a pattern that does not compile",
       R"J({"scopeName": "source.t", "patterns": [{"match": "(a"}]})J", ErrorKind::BadPattern},
  };
  for (const auto& b : kBroken) {
    SCOPED_TRACE(b.what);
    auto set = set_of({b.grammar});
    ParseState state(set->syntaxes()[0]);
    // Two lines, because this error must last: a refused line gives way to a fresh start on the
    // next one, but no later line can make a broken grammar usable.
    for (int line = 0; line < 2; ++line) {
      auto result = state.parse_line("a\n");
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, b.kind) << result.error().message();
    }
  }
}

// Records a checkpoint and the operations for each line of one pass, then parses again from every
// checkpoint to the end and expects the same operations.
TEST(ParseState, ACheckpointPutBackParsesTheRestAsBefore) {
  auto set = set_of({kCases[1].grammars[0]});  // heredocs and nested parentheses
  const Syntax& syntax = set->syntaxes()[0];
  // The "(" in "body (" is heredoc text and opens nothing. The "))" in "b))" is taken by the inner
  // double.t pattern, so the parenthesis from "(a" is still open at "c". The checkpoints thus
  // cover the start of a text, the top level, a heredoc and an open parenthesis.
  const std::vector<std::string> lines = {"x <<EOF\n", "body (\n", "EOF\n", "(a\n", "b))\n", "c\n"};
  ParseState state(syntax);
  std::vector<ParseState::Checkpoint> before;
  std::vector<LineOps> ops;
  for (const std::string& line : lines) {
    // Taken before the line is parsed, so before[i] is the state that gave ops[i], and before[0]
    // is the start of a text.
    before.push_back(state.checkpoint());
    ops.push_back(*state.parse_line(line));
  }
  for (std::size_t from = 0; from < lines.size(); ++from) {
    SCOPED_TRACE(from);
    // Into the state that went on to the end, and into a new one of the same syntax.
    ParseState fresh(syntax);
    // The used state shows that restoring drops what came later; from 0 it must push the syntax's
    // scope again. The new one shows that the checkpoint carries all that is needed: from 1 it
    // must end the heredoc at "EOF" without having parsed the line that named that word. Each
    // checkpoint is restored twice, so restoring must not use it up.
    for (ParseState* s : {&state, &fresh}) {
      s->restore(before[from]);
      for (std::size_t i = from; i < lines.size(); ++i) EXPECT_EQ(*s->parse_line(lines[i]), ops[i]);
    }
  }
}

// Equality is what lets an edited text stop being parsed early, so both directions matter: unequal
// where later lines could parse differently, equal where only the past differs.
TEST(ParseState, CheckpointsAreEqualWhenWhatFollowsParsesAlike) {
  auto set = set_of({kCases[1].grammars[0]});
  const Syntax& syntax = set->syntaxes()[0];
  // The state is destroyed on return, so the checkpoint has to keep alive the lists it shares with
  // it. The rules belong to `set`, which outlives every checkpoint here.
  const auto after = [&](std::vector<std::string> lines) {
    ParseState state(syntax);
    for (const std::string& line : lines) EXPECT_TRUE(state.parse_line(line));
    return state.checkpoint();
  };
  // What counts is the rules in force, not how they came to be: a closed parenthesis leaves no
  // trace, and the line a rule was opened on does not matter. Depth does, and so does the word a
  // heredoc waits for, since "EOF" ends one of the two and not the other. A parsed first line
  // differs from none because the syntax's scope has already been pushed.
  const struct {
    const char* what;
    std::vector<std::string> a, b;
    bool equal;
  } kCases2[] = {
      {"two starts of a text", {}, {}, true},
      {"different words at the top level", {"a\n"}, {"b b\n", "c\n"}, true},
      {"a parenthesis opened and closed, and none", {"(a)\n"}, {"a\n"}, true},
      {"inside a parenthesis and outside", {"(a\n"}, {"a\n"}, false},
      {"one and two parentheses deep", {"(a\n"}, {"((a\n"}, false},
      {"the same parenthesis opened on other lines", {"(\n", "a\n"}, {"x\n", "(a\n"}, true},
      {"heredocs ended by other words", {"<<EOF\n"}, {"<<END\n"}, false},
      {"heredocs ended by the same word", {"<<EOF\n", "a\n"}, {"x <<EOF\n"}, true},
      {"a first line parsed and none", {"a\n"}, {}, false},
  };
  for (const auto& c : kCases2) {
    SCOPED_TRACE(c.what);
    // Compares the outcome of == with the expected one, so a wrongly equal pair fails as a wrongly
    // unequal one does.
    EXPECT_EQ(after(c.a) == after(c.b), c.equal);
  }
  // A default checkpoint, made without any state, stands for the start of a text and equals one
  // taken from a state that has parsed nothing.
  EXPECT_EQ(ParseState::Checkpoint(), after({}));
}

}  // namespace
