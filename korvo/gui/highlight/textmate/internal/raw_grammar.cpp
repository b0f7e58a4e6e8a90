// korvo/gui/highlight/textmate/internal/raw_grammar.cpp — reading a grammar's JSON into rules.
// The keys are TextMate's; values of another type than the key expects are ignored, as engines
// that read these files do.
#include "korvo/gui/highlight/textmate/internal/raw_grammar.h"

#include <charconv>

#include "korvo/gui/highlight/textmate/internal/grammar_json.h"

namespace korvo::gui::highlight::textmate::internal {

namespace {

using Json = GrammarJson;

// Capture numbers beyond this are ignored: no regex of these grammars has as many groups.
constexpr int kMaxCaptureNumber = 1000;

// A missing key and a value of another type both give nullopt, while an empty string comes back as
// present. Callers that need text must test for emptiness themselves, as parse_raw_grammar does
// for the scope.
std::optional<std::string> string_member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Walks the JSON depth first and stores each rule object it reaches in grammar_.rules. Rules refer
// to each other by plain pointers into that deque, so the grammar has to outlive them.
class Reader {
 public:
  explicit Reader(RawGrammar& grammar) : grammar_(grammar) {}

  const RawRule* rule(const Json& object) {
    // The recursive calls below append to the same deque. Appending to a deque leaves references
    // to its elements valid, so `rule` can still be filled in afterwards; in a vector it would
    // dangle.
    RawRule& rule = grammar_.rules.emplace_back();
    rule.name = string_member(object, "name");
    rule.content_name = string_member(object, "contentName");
    rule.match = string_member(object, "match");
    rule.begin = string_member(object, "begin");
    rule.end = string_member(object, "end");
    rule.while_ = string_member(object, "while");
    rule.include = string_member(object, "include");
    // True and nonzero numbers set the flag; false, 0 and strings leave it off.
    if (auto it = object.find("applyEndPatternLast"); it != object.end()) {
      rule.apply_end_pattern_last =
          (it->is_boolean() && it->get<bool>()) || (it->is_number() && it->get<double>() != 0);
    }
    if (auto it = object.find("patterns"); it != object.end() && it->is_array()) {
      rule.has_patterns = true;
      for (const Json& item : *it) {
        // Items that are not objects are dropped, yet has_patterns stays set.
        if (item.is_object()) rule.patterns.push_back(this->rule(item));
      }
    }
    rule.captures = captures(object, "captures");
    rule.begin_captures = captures(object, "beginCaptures");
    rule.end_captures = captures(object, "endCaptures");
    rule.while_captures = captures(object, "whileCaptures");
    if (auto it = object.find("repository"); it != object.end() && it->is_object()) {
      RawRepository repository;
      for (const auto& [key, value] : it->items()) {
        if (value.is_object()) repository.emplace(key, this->rule(value));
      }
      rule.repository = std::move(repository);
    }
    return &rule;
  }

 private:
  // A captures object: its keys are capture numbers ("1", "2"); a key that does not start with
  // digits names no capture.
  std::optional<RawCaptures> captures(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return std::nullopt;
    RawCaptures result;
    for (const auto& [number, value] : it->items()) {
      int index = 0;
      // from_chars reads the leading digits and stops: "12abc" gives 12, "x" gives an error, and a
      // number too large for int gives an error too. "-1" parses, which is why negative values are
      // tested as well.
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
      if (ec != std::errc() || end == number.data() || index < 0 || index > kMaxCaptureNumber) {
        continue;
      }
      if (value.is_object()) result.emplace_back(index, rule(value));
    }
    // Keys may arrive in text order, with "10" before "2". The order matters because
    // compile_captures sizes its table from the last entry.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
  }

  RawGrammar& grammar_;
};

}  // namespace

std::expected<std::unique_ptr<RawGrammar>, Error> parse_raw_grammar(std::string_view json) {
  const Json document = parse_grammar_json(json);
  if (document.is_discarded() || !document.is_object()) {
    return std::unexpected(Error{ErrorKind::BadGrammar, "not a JSON object"});
  }
  auto grammar = std::make_unique<RawGrammar>();
  auto scope = string_member(document, "scopeName");
  if (!scope || scope->empty()) {
    return std::unexpected(Error{ErrorKind::BadGrammar, "no scopeName"});
  }
  grammar->scope_name = std::move(*scope);
  // The whole document is read as one rule, so its top-level patterns and repository end up in
  // `top`, which points into the grammar's own deque.
  grammar->top = Reader(*grammar).rule(document);
  return grammar;
}

}  // namespace korvo::gui::highlight::textmate::internal
