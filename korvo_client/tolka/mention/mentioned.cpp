// korvo_client/tolka/mention/mentioned.cpp — finding mentions of agent names in a line.
#include "korvo_client/tolka/mention/mentioned.h"

#include <algorithm>
#include <cstddef>

#include "korvo_client/unicode.h"

namespace korvo_client::tolka::mention {
namespace {

std::size_t char_count_of_name(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += unicode::decode_at(text, i).length) ++n;
  return n;
}

// Letters and digits: ASCII answered here, as most text is, the rest by ICU's properties.
bool is_mention_word_char(char32_t c) {
  if (c < 0x80)
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return unicode::is_alphanumeric(c);
}

// Whether a mention of a name may end before the character at `offset` of `text`.
bool ends_mention_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return true;
  const char32_t c = unicode::decode_at(text, offset).code_point;
  return c != U'-' && c != U'_' && !is_mention_word_char(c);
}

}  // namespace

std::vector<std::string> by_length(std::span<const std::string> names) {
  std::vector<std::string> ordered(names.begin(), names.end());
  std::ranges::stable_sort(ordered, std::greater<>(), char_count_of_name);
  return ordered;
}

std::vector<std::string> mentioned(std::string_view text, std::span<const std::string> names) {
  struct Candidate {
    std::string listed;
    std::string lowered;
  };
  std::vector<Candidate> candidates;
  for (std::string& name : by_length(names)) {
    // An empty name would be "mentioned" by every lone sign.
    if (name.empty()) continue;
    std::string lowered = unicode::to_lower(name);
    candidates.push_back({std::move(name), std::move(lowered)});
  }

  const std::string lowered = unicode::to_lower(text);
  std::vector<std::string> found;
  for (std::size_t at = lowered.find('@'); at != std::string::npos;
       at = lowered.find('@', at + 1)) {
    if (at > 0 && is_mention_word_char(unicode::decode_before(lowered, at).code_point)) {
      continue;
    }
    const std::string_view after = std::string_view(lowered).substr(at + 1);
    for (const Candidate& c : candidates) {
      if (!after.starts_with(c.lowered) || !ends_mention_at(after, c.lowered.size())) continue;
      if (std::ranges::find(found, c.listed) == found.end()) found.push_back(c.listed);
      break;
    }
  }
  return found;
}

}  // namespace korvo_client::tolka::mention
