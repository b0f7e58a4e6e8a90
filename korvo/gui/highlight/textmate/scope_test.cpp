// Scopes, their prefix test, and the stack the operations build.
#include "korvo/gui/highlight/textmate/scope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace korvo::gui::highlight::textmate;

// Checks scopes through their public functions, then the stack that pushes and pops build from
// them. The helper turns a name that must parse into a scope, so that the tests can compare scopes
// inline. Names meant to be refused go to Scope::parse directly, where the error can be read.
Scope scope(std::string_view name) {
  auto s = Scope::parse(name);
  EXPECT_TRUE(s) << name;
  return *s;
}

TEST(Scope, PrefixTestComparesWholeAtoms) {
  const struct {
    std::string_view selector, scope;
    bool prefix;
  } kCases[] = {
      {"string", "string.quoted.double", true},
      {"string.quoted", "string.quoted.double.js", true},
      {"string.quoted.double", "string.quoted.double", true},
      {"keyword", "keywords", false},
      {"keyword", "keyword.operator", true},
      {"keyword.operator", "keyword", false},
      {"string.quoted", "string.unquoted", false},
      {"source", "source.js", true},
      {"source.js", "source.jsx", false},
  };
  for (const auto& c : kCases) {
    // Names the failing pair in the output, since all cases share one expectation.
    SCOPED_TRACE(std::string(c.selector) + " / " + std::string(c.scope));
    EXPECT_EQ(scope(c.selector).is_prefix_of(scope(c.scope)), c.prefix);
  }
}

TEST(Scope, SameNameIsSameScopeAndKeepsItsText) {
  EXPECT_EQ(scope("meta.tag.js"), scope("meta.tag.js"));
  EXPECT_NE(scope("meta.tag.js"), scope("meta.tag.jsx"));
  EXPECT_EQ(scope("meta.tag.js").name(), "meta.tag.js");
  EXPECT_EQ(scope("meta.tag.js").atom_count(), 3u);
  // Characters a grammar takes from the text (a heredoc's tab) stay in the name.
  EXPECT_EQ(scope("string.heredoc.\tEOF.shell").atom_count(), 4u);
}

TEST(Scope, RefusesNamesThatAreNoScope) {
  const std::string too_many_atoms = [] {
    std::string s = "a";
    // "a" and 64 times ".a" make 65 atoms, one over the limit, in only 129 bytes, so the byte
    // limit cannot be what refuses it.
    for (int i = 0; i < 64; ++i) s += ".a";
    return s;
  }();
  // The 513 x's are a single atom, so here only the byte limit of 512 is passed.
  for (const std::string& name :
       {std::string(), std::string("a b"), std::string(513, 'x'), too_many_atoms}) {
    SCOPED_TRACE(name.substr(0, 20));
    auto s = Scope::parse(name);
    // Must stop the test on failure, because error() may be read only when there is no value.
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, ErrorKind::BadScope);
  }
}

TEST(ScopeStack, AppliesPushesAndPops) {
  ScopeStack stack;
  ASSERT_TRUE(stack.apply(ScopeStackOp::push(scope("source.js"))));
  ASSERT_TRUE(stack.apply(ScopeStackOp::push(scope("string.quoted"))));
  ASSERT_TRUE(stack.apply(ScopeStackOp::push(scope("constant.character.escape"))));
  // Of three scopes the two innermost go, leaving the one pushed first.
  ASSERT_TRUE(stack.apply(ScopeStackOp::pop(2)));
  ASSERT_EQ(stack.scopes().size(), 1u);
  EXPECT_EQ(stack.scopes()[0], scope("source.js"));
}

TEST(ScopeStack, PopOfMoreThanTheStackHoldsIsAnErrorAndChangesNothing) {
  ScopeStack stack;
  auto empty = stack.apply(ScopeStackOp::pop(1));
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind, ErrorKind::StackUnderflow);

  ASSERT_TRUE(stack.apply(ScopeStackOp::push(scope("source.rust"))));
  // A count of 2 against 1 held is refused whole: the one scope is not popped either.
  EXPECT_FALSE(stack.apply(ScopeStackOp::pop(2)));
  EXPECT_EQ(stack.scopes().size(), 1u);
}

}  // namespace
