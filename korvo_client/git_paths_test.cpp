#include "korvo_client/git_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo_client::git_paths {
namespace {

TEST(GitPaths, AQuotedWordReadsAsItsBytesAndShowsAsGitWritesIt) {
  const struct {
    std::string_view quoted;  // as git writes the path, and as a view shows it
    std::string path;
  } kCases[] = {
      {R"(plain/name.txt)", "plain/name.txt"},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},  // UTF-8 is no reason to quote
      {R"("new\nline.txt")", "new\nline.txt"},
      {R"("tab\there")", "tab\there"},
      {R"("say \"hi\".txt")", "say \"hi\".txt"},
      {R"("back\\slash")", "back\\slash"},
      {R"("bad\377name")", "bad\xffname"},
      {R"("bell\a\b\v\f\r")", "bell\a\b\v\f\r"},
      {R"("nul\000 esc\033 del\177")", std::string("nul\0 esc\x1b del\x7f", 14)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(unquote(c.quoted), c.path);
    EXPECT_EQ(shown(c.path), c.quoted);
  }
}

TEST(GitPaths, AQuotedWordEndsAtItsClosingQuote) {
  std::string_view rest;
  EXPECT_EQ(unquote(R"("a/x y" "b/x y")", &rest), "a/x y");
  EXPECT_EQ(rest, R"( "b/x y")");
  for (std::string_view broken : {R"("unended)", R"("\q")", R"("\37")", R"("\777")", R"("a\)"}) {
    SCOPED_TRACE(broken);
    EXPECT_EQ(unquote(broken), std::nullopt);
  }
}

}  // namespace
}  // namespace korvo_client::git_paths
