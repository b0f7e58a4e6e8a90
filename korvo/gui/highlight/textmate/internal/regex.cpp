// korvo/gui/highlight/textmate/internal/regex.cpp — patterns and scanners on Oniguruma.
#include "korvo/gui/highlight/textmate/internal/regex.h"

#include <cassert>
#include <utility>

#include "korvo/gui/highlight/textmate/internal/oniguruma_library.h"

namespace korvo::gui::highlight::textmate::internal {

namespace {

// U+FFFF in UTF-8: a character that no text holds, standing in for an anchor a search does not
// honour, so that the rewritten pattern fails at that point.
constexpr std::string_view kNoCharacter = "\xEF\xBF\xBF";

// `info` carries the part of the pattern that a compile error is about; for searches and sets
// there is none and null is passed. A length of zero or less gives an empty message.
std::string onig_message(int code, OnigErrorInfo* info) {
  OnigUChar text[ONIG_MAX_ERROR_MESSAGE_LEN];
  const int n = loaded_oniguruma().error_code_to_str(text, code, info);
  return std::string(reinterpret_cast<const char*>(text), n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters TextMate escapes when it puts captured text into an end or while pattern.
bool needs_escape(char c) {
  return std::string_view("\\|([{}]).?*+^$").find(c) != std::string_view::npos;
}

}  // namespace

// unique_ptr calls this only for a non-null regex, and compile_regex makes one only after
// oniguruma() has succeeded.
void RegexDeleter::operator()(OnigRegexPtr regex) const { loaded_oniguruma().free(regex); }

std::expected<Regex, Error> compile_regex(std::string_view source) {
  // Only here can a failure to load the library be reported; the other functions of this file use
  // loaded_oniguruma(), which hands them no error.
  const auto onig = oniguruma();
  if (!onig) return std::unexpected(onig.error());
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  const auto* begin = reinterpret_cast<const OnigUChar*>(source.data());
  // Without the capture group option, Oniguruma stops numbering plain groups once a pattern has a
  // named one, and the grammar's capture numbers would no longer fit.
  const int r = (*onig)->new_regex(&regex, begin, begin + source.size(), ONIG_OPTION_CAPTURE_GROUP,
                                   (*onig)->utf8, (*onig)->syntax, &info);
  if (r != ONIG_NORMAL) {
    return std::unexpected(
        Error{ErrorKind::BadPattern, "\"" + std::string(source) + "\": " + onig_message(r, &info)});
  }
  return Regex(regex);
}

// Bit 2 of `variant` keeps \A and bit 1 keeps \G. With variant 1, "\Ax|\Gy" keeps its \G, while
// the A is replaced by U+FFFF behind the backslash, so the first branch cannot match.
std::string resolve_anchors(std::string_view source, int variant) {
  const bool allow_a = (variant & 2) != 0;
  const bool allow_g = (variant & 1) != 0;
  std::string out;
  out.reserve(source.size() + 4);
  for (std::size_t i = 0; i < source.size(); ++i) {
    out.push_back(source[i]);
    if (source[i] != '\\' || i + 1 == source.size()) continue;
    // Taking the backslash and its successor as a pair keeps an escaped backslash followed by a
    // plain A from being read as an anchor.
    const char next = source[++i];
    if ((next == 'A' && !allow_a) || (next == 'G' && !allow_g)) {
      out.append(kNoCharacter);
    } else {
      out.push_back(next);
    }
  }
  return out;
}

// Copies the source escape by escape, so that \z is rewritten and anchors are noted only where a
// backslash really starts an escape. A lone backslash at the end is copied as it is.
Pattern::Pattern(std::string_view source, int rule_id) : rule_id_(rule_id) {
  source_.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\\' || i + 1 == source.size()) {
      source_.push_back(source[i]);
      continue;
    }
    const char next = source[++i];
    if (next == 'z') {
      source_.append("$(?!\\n)(?<!\\n)");
      continue;
    }
    if (next == 'A' || next == 'G') has_anchor_ = true;
    source_.push_back('\\');
    source_.push_back(next);
  }
  // \0 counts as well; it names the whole begin match.
  for (std::size_t i = 0; i + 1 < source_.size(); ++i) {
    if (source_[i] == '\\' && is_digit(source_[i + 1])) has_back_references_ = true;
  }
}

std::expected<OnigRegexPtr, Error> Pattern::regex(int variant) const {
  // Without anchors all four variants would compile to the same regex, so they share slot 0.
  const int slot = has_anchor_ ? variant : 0;
  // Concurrent first callers of a slot wait here until one of them has compiled it. Afterwards
  // regex_ and error_ are only read, so the lines below need no lock.
  std::call_once(once_[slot], [&] {
    auto compiled = compile_regex(has_anchor_ ? resolve_anchors(source_, slot) : source_);
    if (compiled) {
      regex_[slot] = std::move(*compiled);
    } else {
      error_[slot] = compiled.error();
    }
  });
  if (error_[slot]) return std::unexpected(*error_[slot]);
  return regex_[slot].get();
}

// With capture 1 holding "a.b", the source "^\1$" becomes "^a\.b$": the escape makes the captured
// text match literally. A reference to an empty, unmatched or nonexistent group is replaced by
// nothing. `line` must be the text that the capture offsets were taken from.
std::string Pattern::resolve_back_references(std::string_view line,
                                             const std::vector<Capture>& captures) const {
  std::string out;
  out.reserve(source_.size() + 16);
  for (std::size_t i = 0; i < source_.size(); ++i) {
    if (source_[i] != '\\' || i + 1 == source_.size() || !is_digit(source_[i + 1])) {
      out.push_back(source_[i]);
      continue;
    }
    std::size_t j = i + 1;
    std::size_t number = 0;
    // All digits in a row belong to the number, so \12 means group 12, not group 1 followed by a
    // 2.
    while (j < source_.size() && is_digit(source_[j])) {
      // The cap keeps a long run of digits from overflowing.
      number =
          std::min<std::size_t>(number * 10 + static_cast<std::size_t>(source_[j] - '0'), 1u << 20);
      ++j;
    }
    if (number < captures.size() && captures[number].length() > 0) {
      const Capture& c = captures[number];
      for (char ch :
           line.substr(static_cast<std::size_t>(c.start), static_cast<std::size_t>(c.length()))) {
        if (needs_escape(ch)) out.push_back('\\');
        out.push_back(ch);
      }
    }
    // j is one past the last digit, and the loop's increment moves i there.
    i = j - 1;
  }
  return out;
}

MatchParams::~MatchParams() {
  for (OnigMatchParam* p : params_) loaded_oniguruma().free_match_param(p);
}

// The list grows and never shrinks. The returned array is good until a later call makes the vector
// grow. When an allocation fails, the blocks made so far stay in params_ and are freed by the
// destructor.
OnigMatchParamStruct** MatchParams::get(std::size_t count) {
  const Oniguruma& onig = loaded_oniguruma();
  while (params_.size() < count) {
    OnigMatchParam* p = onig.new_match_param();
    if (p == nullptr) return nullptr;
    // Initializing writes the library's defaults, so the limits have to be set after it.
    onig.initialize_match_param(p);
    onig.set_retry_limit_in_match(p, kRetryLimitInMatch);
    onig.set_retry_limit_in_search(p, kRetryLimitInSearch);
    params_.push_back(p);
  }
  return params_.data();
}

std::expected<Scanner, Error> Scanner::create(std::vector<OnigRegexPtr> regexes,
                                              std::vector<int> rule_ids, Regex owned,
                                              std::size_t owned_at) {
  assert(regexes.size() + (owned ? 1 : 0) == rule_ids.size());
  // A search reports an index into this list, and find uses it to pick from rule_ids_. The owned
  // regex must therefore sit where its id sits.
  if (owned) regexes.insert(regexes.begin() + static_cast<std::ptrdiff_t>(owned_at), owned.get());
  Scanner scanner;
  scanner.rule_ids_ = std::move(rule_ids);
  scanner.owned_ = std::move(owned);
  scanner.count_ = regexes.size();
  // A scanner without patterns has no set, and find answers that nothing matches.
  if (regexes.empty()) return scanner;
  const int r = loaded_oniguruma().regset_new(&scanner.set_, static_cast<int>(regexes.size()),
                                              regexes.data());
  if (r != ONIG_NORMAL) {
    // Keeps the destructor, which runs on this return, from touching a set that was not made.
    scanner.set_ = nullptr;
    return std::unexpected(Error{ErrorKind::BadPattern, onig_message(r, nullptr)});
  }
  return scanner;
}

// The source is left with a null set, so its destructor does nothing and the set is freed once.
Scanner::Scanner(Scanner&& other) noexcept
    : set_(std::exchange(other.set_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      rule_ids_(std::move(other.rule_ids_)),
      owned_(std::move(other.owned_)) {}

Scanner::~Scanner() {
  if (set_ == nullptr) return;
  // The set frees the regexes it holds; these belong to their patterns (and the owned one to
  // owned_), so take them out first. Taking one out frees only its region.
  const Oniguruma& onig = loaded_oniguruma();
  // Replacing a regex with null removes its slot and moves the later ones down, so the loop runs
  // from the end to keep the remaining indexes right.
  for (int i = static_cast<int>(count_) - 1; i >= 0; --i) onig.regset_replace(set_, i, nullptr);
  onig.regset_free(set_);
}

std::expected<std::optional<ScanMatch>, Error> Scanner::find(std::string_view text,
                                                             std::size_t start,
                                                             MatchParams& params) {
  if (set_ == nullptr || start > text.size()) return std::nullopt;
  OnigMatchParam** mps = params.get(count_);
  if (mps == nullptr) return std::unexpected(Error{ErrorKind::SearchLimit, "out of memory"});
  const auto* str = reinterpret_cast<const OnigUChar*>(text.data());
  const auto* end = str + text.size();
  int match_pos = 0;
  const Oniguruma& onig = loaded_oniguruma();
  const int index =
      onig.regset_search_with_param(set_, str, end, str + start, end, ONIG_REGSET_POSITION_LEAD,
                                    ONIG_OPTION_NONE, mps, &match_pos);
  // ONIG_MISMATCH is itself negative, so it has to be told apart before the test for errors.
  if (index == ONIG_MISMATCH) return std::nullopt;
  if (index < 0)
    return std::unexpected(Error{ErrorKind::SearchLimit, onig_message(index, nullptr)});
  // The region belongs to the set and is overwritten by its next search, so the offsets are copied
  // out. Groups that took no part keep the -1 of a default Capture.
  const OnigRegion* region = onig.regset_get_region(set_, index);
  ScanMatch match{rule_ids_[static_cast<std::size_t>(index)], {}};
  match.captures.resize(static_cast<std::size_t>(region->num_regs));
  for (int i = 0; i < region->num_regs; ++i) {
    if (region->beg[i] != ONIG_REGION_NOTPOS)
      match.captures[static_cast<std::size_t>(i)] = {region->beg[i], region->end[i]};
  }
  return match;
}

}  // namespace korvo::gui::highlight::textmate::internal
