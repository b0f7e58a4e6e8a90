// Token classes of hand-built scope stacks, and the table that fails to build.
#include "korvo/gui/highlight/token_class.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/internal/selector_table.h"

namespace korvo::gui::highlight {
namespace {

// The names go outermost first, as token_class() expects, and each must be a valid scope because
// the result of the parse is used unchecked.
std::vector<textmate::Scope> stack_of(std::initializer_list<std::string_view> names) {
  std::vector<textmate::Scope> out;
  for (std::string_view n : names) out.push_back(*textmate::Scope::parse(n));
  return out;
}

// Several stacks appear twice, with Markdown mode on and off, so that a result can be traced to
// the Markdown rows or to the common ones. Others put two selectors in competition to pin the
// order of the rows.
TEST(TokenClass, InnermostScopeFirstAndTheFirstRowThatMatches) {
  using enum TokenClass;
  const struct {
    const char* what;
    // The braced names stay alive as long as kCases itself, so the loop below can read them.
    std::initializer_list<std::string_view> stack;
    bool markdown;
    // An expected nullopt covers two different ends of the walk: a Stop row, as for "source.js",
    // and running out of scopes, as for the heading with Markdown mode off, where none of the
    // three scopes has a common row.
    std::optional<TokenClass> want;
  } kCases[] = {
      {"a string", {"source.js", "string.quoted.double.js"}, false, String},
      {"an escape in it",
       {"source.js", "string.quoted.double.js", "constant.character.escape.js"},
       false,
       Constant},
      {"the string's quote",
       {"source.js", "string.quoted.double.js", "punctuation.definition.string.begin.js"},
       false,
       String},
      {"an operator inside a keyword",
       {"source.x", "keyword.control.x", "keyword.operator.x"},
       false,
       std::nullopt},
      {"a lone source scope", {"source.js"}, false, std::nullopt},
      {"source stops the walk outwards",
       {"string.quoted.x", "source.embedded.x"},
       false,
       std::nullopt},
      {"a scope without a row goes outwards",
       {"source.js", "comment.line.js", "meta.x"},
       false,
       Comment},
      {"keyword is not a prefix of keywords", {"keywords.x"}, false, std::nullopt},
      {"storage", {"source.js", "storage.type.js"}, false, Keyword},
      {"a function name",
       {"source.js", "meta.function.js", "entity.name.function.js"},
       false,
       Function},
      {"a call", {"source.rust", "meta.function-call.rust"}, false, Function},
      {"a type", {"source.rust", "entity.name.type.struct.rust"}, false, Type},
      {"a number before the other constants", {"source.c", "constant.numeric.c"}, false, Constant},
      {"a language constant", {"source.js", "constant.language.js"}, false, Constant},
      {"a heading in Markdown mode",
       {"text.html.markdown", "markup.heading.1.markdown", "entity.name.section.markdown"},
       true,
       Heading},
      {"a heading with Markdown mode off",
       {"text.html.markdown", "markup.heading.1.markdown", "entity.name.section.markdown"},
       false,
       std::nullopt},
      {"bold", {"text.html.markdown", "markup.bold.markdown"}, true, Bold},
      {"italic", {"text.html.markdown", "markup.italic.markdown"}, true, Italic},
      {"a link", {"text.html.markdown", "meta.link.inline.markdown"}, true, Link},
      {"a tag name", {"text.html.markdown", "entity.name.tag.html"}, true, Type},
      {"a tag name out of Markdown mode",
       {"source.yaml", "entity.name.tag.yaml"},
       false,
       std::nullopt},
      {"an attribute", {"text.html.markdown", "entity.other.attribute-name.html"}, true, Function},
      {"a Markdown row before the common ones",
       {"text.html.markdown", "string.other.link.title.markdown"},
       true,
       Link},
      {"the common row out of Markdown mode",
       {"text.html.markdown", "string.other.link.title.markdown"},
       false,
       String},
      // The vendored Markdown grammar's own names for list markers and inline code.
      {"a list marker as the grammar names it",
       {"text.html.markdown", "markup.list.unnumbered.markdown",
        "punctuation.definition.list.begin.markdown"},
       true,
       std::nullopt},
      {"inline code as the grammar names it",
       {"text.html.markdown", "markup.inline.raw.string.markdown"},
       true,
       std::nullopt},
      {"an empty stack", {}, true, std::nullopt},
  };
  for (const auto& c : kCases) {
    // Adds the case's description to a failure, which would otherwise show only the two values.
    SCOPED_TRACE(c.what);
    // EXPECT rather than ASSERT, so one wrong case does not hide those after it.
    EXPECT_EQ(token_class(stack_of(c.stack), c.markdown), c.want);
  }
}

TEST(TokenClass, ATableThatFailsToBuildClassesNothing) {
  // A copy of the constant table, so that spoiling an entry leaves the shared instance alone.
  auto names = internal::kSelectorNames;
  // Entry 3 sits past the start on purpose: entries 0 to 2 have been parsed by the time the
  // constructor gives up.
  names[3] = "constant numeric";  // a space: not a scope
  const internal::SelectorTable broken(names);
  EXPECT_FALSE(broken.usable());
  // "comment" is entry 0, so its selector was already stored when the build failed. Getting
  // nothing for "comment.line" therefore shows that the whole table is refused, not just the names
  // from the bad one on.
  EXPECT_EQ(broken.classify(stack_of({"comment.line"}), false), std::nullopt);
  // Also proves that every name in the real table parses; a typing error there would otherwise
  // show only as text without colours.
  EXPECT_TRUE(internal::SelectorTable::instance().usable());
}

}  // namespace
}  // namespace korvo::gui::highlight
