// korvo/gui/highlight/textmate/internal/regex.h — grammar patterns on Oniguruma. A `Pattern` is
// one regex of a rule, compiled on first use for each anchor variant it needs and then shared
// read-only by every thread. A `Scanner` searches a list of them at once (an OnigRegSet, which
// keeps the regions of its last search inside), so a scanner belongs to one parse state.
//
// Searches run under retry limits (OnigMatchParam), so that a line built to backtrack ends in an
// error within milliseconds instead of holding the thread that highlights.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"

struct re_pattern_buffer;
struct OnigRegSetStruct;
struct OnigMatchParamStruct;

namespace korvo::gui::highlight::textmate::internal {

using OnigRegexPtr = re_pattern_buffer*;

// Backtracking allowed to one attempt at one position, and to one whole search of a line.
// Oniguruma retries about 70 million times a second here, so a search that runs away stops
// within about 7 ms (one position) or 40 ms (the whole line). The heaviest grammars of the set
// (C++ above all) need up to some 50,000 and 100,000 retries on the lines of the reference check's
// 480 files, an order of magnitude below.
inline constexpr unsigned long kRetryLimitInMatch = 500'000;
inline constexpr unsigned long kRetryLimitInSearch = 3'000'000;

struct RegexDeleter {
  void operator()(OnigRegexPtr regex) const;
};
using Regex = std::unique_ptr<re_pattern_buffer, RegexDeleter>;

// `source` compiled as the grammars expect: UTF-8, Oniguruma's syntax (Ruby's, with Oniguruma's
// extensions), numbered groups kept beside named ones.
std::expected<Regex, Error> compile_regex(std::string_view source);

// Which anchors a search honours: \A only on a text's first line before anything was consumed,
// \G only at the position where the previous match or the line's while condition ended. An anchor
// that is not honoured is rewritten to a character that text does not hold (U+FFFF).
inline int anchor_variant(bool allow_a, bool allow_g) {
  return (allow_a ? 2 : 0) | (allow_g ? 1 : 0);
}
std::string resolve_anchors(std::string_view source, int variant);

// One capture group of a match: byte offsets into the searched text; -1 when the group took no
// part in the match.
struct Capture {
  int start = -1;
  int end = -1;
  int length() const { return start < 0 ? 0 : end - start; }
};

// Rule ids of the two patterns that are not a rule of their own.
inline constexpr int kEndRuleId = -1;
inline constexpr int kWhileRuleId = -2;

class Pattern {
 public:
  // `source` as the grammar gives it; \z becomes "$(?!\n)(?<!\n)", as TextMate engines read it.
  Pattern(std::string_view source, int rule_id);
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  const std::string& source() const { return source_; }
  int rule_id() const { return rule_id_; }
  bool has_anchor() const { return has_anchor_; }
  // Whether the source names a group by number (\1), which an end or while pattern fills in from
  // its begin match.
  bool has_back_references() const { return has_back_references_; }

  // The regex for `variant` (a pattern without anchors has one for all). Any thread; compiled
  // once; a source that does not compile gives the same error every time.
  std::expected<OnigRegexPtr, Error> regex(int variant) const;

  // The source with \N replaced by the text of capture N of `line` (escaped), as an end or while
  // pattern that refers to its begin match is searched.
  std::string resolve_back_references(std::string_view line,
                                      const std::vector<Capture>& captures) const;

 private:
  std::string source_;
  int rule_id_;
  bool has_anchor_ = false;
  bool has_back_references_ = false;
  mutable std::array<std::once_flag, 4> once_;
  mutable std::array<Regex, 4> regex_;
  mutable std::array<std::optional<Error>, 4> error_;
};

// The retry limits for a search, one parameter block per regex of the largest scanner so far.
class MatchParams {
 public:
  MatchParams() = default;
  MatchParams(const MatchParams&) = delete;
  MatchParams& operator=(const MatchParams&) = delete;
  ~MatchParams();
  OnigMatchParamStruct** get(std::size_t count);

 private:
  std::vector<OnigMatchParamStruct*> params_;
};

struct ScanMatch {
  int rule_id;
  std::vector<Capture> captures;  // [0] is the whole match
};

class Scanner {
 public:
  // A scanner over `regexes`, which stay owned by their patterns; `owned` (may be null) is one
  // more regex the scanner owns, placed at `owned_at`.
  static std::expected<Scanner, Error> create(std::vector<OnigRegexPtr> regexes,
                                              std::vector<int> rule_ids, Regex owned,
                                              std::size_t owned_at);
  Scanner(Scanner&& other) noexcept;
  Scanner& operator=(Scanner&&) = delete;
  ~Scanner();

  // The first match at or after `start` in `text` (which the patterns see whole, so that look-
  // behinds reach before `start`); of matches at one position, the earliest pattern's. nullopt
  // when nothing matches.
  std::expected<std::optional<ScanMatch>, Error> find(std::string_view text, std::size_t start,
                                                      MatchParams& params);

 private:
  Scanner() = default;
  OnigRegSetStruct* set_ = nullptr;
  std::size_t count_ = 0;
  std::vector<int> rule_ids_;
  Regex owned_;
};

}  // namespace korvo::gui::highlight::textmate::internal
