/*
 * Ranks paths with one greedy matcher used twice: score_candidate runs it over the whole path,
 * which decides whether the file is listed, then over the file name alone for a bonus. The matcher
 * lowers only the candidate, so a query has to pass through normalize_query first; a capital left
 * in it would match nothing. path_under_root stands apart from the scoring.
 */
#include "korvo/gui/quick_open/score.h"

namespace korvo::gui::quick_open {
namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

bool word_start(std::string_view s, std::size_t p) {
  if (p == 0) return true;
  const char before = s[p - 1];
  if (before == ' ' || before == '-' || before == '.' || before == '/' || before == '_') {
    return true;
  }
  return is_lower(before) && is_upper(s[p]);
}

}  // namespace

std::string normalize_query(std::string_view query) {
  std::string q;
  q.reserve(query.size());
  for (char c : query) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
    q.push_back(lower_ascii(c));
  }
  return q;
}

std::optional<std::int32_t> score(std::string_view q, std::string_view s) {
  std::int32_t total = 0;
  std::size_t from = 0;
  // Empty until the first match, so the first byte never counts as continuing a run.
  std::optional<std::size_t> previous;
  for (char wanted : q) {
    std::size_t p = from;
    while (p < s.size() && lower_ascii(s[p]) != wanted) ++p;
    if (p == s.size()) return std::nullopt;
    const bool run = previous && p == *previous + 1;
    if (word_start(s, p)) {
      total += run ? 8 : 4;
    } else {
      total += run ? 5 : 1;
    }
    previous = p;
    from = p + 1;
  }
  return total;
}

std::optional<std::int32_t> score_candidate(std::string_view q, std::size_t,
                                            std::string_view path) {
  const auto s1 = score(q, path);
  if (!s1) return std::nullopt;
  std::int64_t total = *s1;
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The name may fail where the path matched: "rd" in "rd/notes.txt" scores 4 + 5 = 9 from the
  // folder, no bonus, less 12 / 8 = 1, so 8.
  if (const auto s2 = score(q, name)) {
    total += 3 * static_cast<std::int64_t>(*s2);
    std::string lowered(name);
    for (char& c : lowered) c = lower_ascii(c);
    if (lowered.starts_with(q)) {
      total += 40;
    } else if (lowered.find(q) != std::string::npos) {
      total += 20;
    }
  }
  total -= static_cast<std::int64_t>(path.size() / 8);
  return static_cast<std::int32_t>(total);
}

std::optional<std::string_view> path_under_root(std::string_view root, std::string_view path) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  // The slash test keeps "/workshop/x" out of "/work". A root of "/" is empty by now, so
  // "/etc/hosts" passes and yields "etc/hosts".
  if (!path.starts_with(root) || path.size() == root.size() || path[root.size()] != '/') {
    return std::nullopt;
  }
  return path.substr(root.size() + 1);
}

}  // namespace korvo::gui::quick_open
