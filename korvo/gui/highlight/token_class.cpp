// korvo/gui/highlight/token_class.cpp — the selector table and the walk over a scope stack.
#include "korvo/gui/highlight/token_class.h"

#include "korvo/gui/highlight/internal/selector_table.h"

namespace korvo::gui::highlight {

namespace internal {

// Entry i is the text behind Selector value i, so a name and its enumerator must be added, moved
// or removed together. For example entry 3, "constant.numeric", is what kNumber tests.
const std::array<std::string_view, kSelectorCount> kSelectorNames = {
    "comment",
    "string",
    "punctuation.definition.string",
    "constant.numeric",
    "constant",
    "keyword.operator",
    "keyword",
    "storage",
    "entity.name.function",
    "support.function",
    "meta.function-call",
    "entity.name.type",
    "entity.name.class",
    "entity.name.struct",
    "entity.name.enum",
    "entity.name.trait",
    "support.type",
    "support.class",
    "source",
    "markup.heading",
    "markup.bold",
    "markup.italic",
    "markup.raw",
    "markup.underline.link",
    "string.other.link",
    "meta.link",
    "punctuation.definition.list_item",
    "entity.name.tag",
    "entity.other.attribute-name",
};

namespace {

// Indices into kSelectorNames.
enum Selector : std::uint8_t {
  kComment,
  kString,
  kStringPunctuation,
  kNumber,
  kConstant,
  kOperator,
  kKeyword,
  kStorage,
  kFunctionName,
  kSupportFunction,
  kFunctionCall,
  kTypeName,
  kClassName,
  kStructName,
  kEnumName,
  kTraitName,
  kSupportType,
  kSupportClass,
  kSource,
  kHeading,
  kBold,
  kItalic,
  kRaw,
  kLinkUnderline,
  kLinkString,
  kLinkMeta,
  kListItem,
  kTagName,
  kAttributeName,
};
// This ties the enumerators to the table's length only. Two names swapped in one of the lists
// still compile and would give text the wrong class.
static_assert(kAttributeName + 1 == kSelectorCount);

// One row of the table: its selectors, and the class it gives (none: the walk stops plain).
struct Row {
  // An initializer_list only points at its elements. They live as long as the rows here because
  // the rows are namespace-scope aggregates; a Row returned from a function would be left pointing
  // at dead storage.
  std::initializer_list<Selector> selectors;
  std::optional<TokenClass> result;
};

// Tried before kRows. "string.other.link.title.markdown" meets kLinkString here and becomes Link,
// while kRows alone would make it String through the shorter selector "string".
const Row kMarkdownRows[] = {
    {{kHeading}, TokenClass::Heading},
    {{kBold}, TokenClass::Bold},
    {{kItalic}, TokenClass::Italic},
    {{kLinkUnderline, kLinkString, kLinkMeta}, TokenClass::Link},
    {{kListItem}, TokenClass::Keyword},
    {{kRaw}, TokenClass::Raw},
    {{kTagName}, TokenClass::Type},
    {{kAttributeName}, TokenClass::Function},
};

// The first match wins, so a narrower selector must stand above the wider one that also covers it.
// With kOperator below kKeyword, "keyword.operator.x" would be coloured as a keyword.
const Row kRows[] = {
    {{kSource}, std::nullopt},
    {{kComment}, TokenClass::Comment},
    {{kString, kStringPunctuation}, TokenClass::String},
    {{kNumber}, TokenClass::Constant},
    {{kOperator}, std::nullopt},
    {{kKeyword, kStorage}, TokenClass::Keyword},
    {{kFunctionName, kSupportFunction, kFunctionCall}, TokenClass::Function},
    {{kTypeName, kClassName, kStructName, kEnumName, kTraitName, kSupportType, kSupportClass},
     TokenClass::Type},
    {{kConstant}, TokenClass::Constant},
};

}  // namespace

// Stops at the first name that does not parse and leaves the later selectors unset, which is why
// classify() looks at usable_ before it tests anything.
SelectorTable::SelectorTable(std::span<const std::string_view, kSelectorCount> names) {
  usable_ = true;
  for (std::size_t i = 0; i < kSelectorCount; ++i) {
    auto scope = textmate::Scope::parse(names[i]);
    if (!scope) {
      usable_ = false;
      return;
    }
    selectors_[i] = *scope;
  }
}

const SelectorTable& SelectorTable::instance() {
  // A function-local static is built once, and threads that arrive during the construction wait
  // for it. Afterwards the table is only read.
  static const SelectorTable table(kSelectorNames);
  return table;
}

// Needs a usable table, as the stored selector is dereferenced unchecked. The prefix counts in
// whole dotted parts: "keyword" covers "keyword.control.x" but not "keywords.x".
bool SelectorTable::matches(std::size_t selector, textmate::Scope scope) const {
  return selectors_[selector]->is_prefix_of(scope);
}

// Judges a single scope and leaves the walk to classify(). `out` is written only together with
// Verdict::Class.
SelectorTable::Verdict SelectorTable::judge(textmate::Scope scope, bool markdown,
                                            TokenClass& out) const {
  const auto test = [&](std::span<const Row> rows) -> std::optional<Verdict> {
    for (const Row& row : rows) {
      for (Selector s : row.selectors) {
        if (!matches(s, scope)) continue;
        if (!row.result) return Verdict::Stop;
        out = *row.result;
        return Verdict::Class;
      }
    }
    // No match is kept apart from Verdict::Next so that a miss in the Markdown rows can still fall
    // through to the common ones.
    return std::nullopt;
  };
  if (markdown) {
    if (auto v = test(kMarkdownRows)) return *v;
  }
  return test(kRows).value_or(Verdict::Next);
}

std::optional<TokenClass> SelectorTable::classify(std::span<const textmate::Scope> stack,
                                                  bool markdown) const {
  if (!usable_) return std::nullopt;
  // From the back, since the innermost scope is last. For "source.js", "comment.line.js", "meta.x"
  // the walk finds no row for "meta.x", then stops at the comment with Comment and never reaches
  // "source.js".
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    TokenClass c{};
    switch (judge(*it, markdown, c)) {
      case Verdict::Class:
        return c;
      case Verdict::Stop:
        return std::nullopt;
      case Verdict::Next:
        // Leaves the switch, not the loop: the next scope outwards is judged.
        break;
    }
  }
  return std::nullopt;
}

}  // namespace internal

std::optional<TokenClass> token_class(std::span<const textmate::Scope> stack, bool markdown) {
  return internal::SelectorTable::instance().classify(stack, markdown);
}

std::string_view to_string(TokenClass c) {
  switch (c) {
    case TokenClass::Keyword:
      return "Keyword";
    case TokenClass::String:
      return "String";
    case TokenClass::Constant:
      return "Constant";
    case TokenClass::Comment:
      return "Comment";
    case TokenClass::Function:
      return "Function";
    case TokenClass::Type:
      return "Type";
    case TokenClass::Heading:
      return "Heading";
    case TokenClass::Bold:
      return "Bold";
    case TokenClass::Italic:
      return "Italic";
    case TokenClass::Link:
      return "Link";
    case TokenClass::Raw:
      return "Raw";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number. Having no
  // default label lets the compiler warn when a new class lacks its case.
  return "?";
}

}  // namespace korvo::gui::highlight
