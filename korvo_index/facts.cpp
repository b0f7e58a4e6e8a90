// korvo_index/facts.cpp — session id, cwd, branch, start and title from a transcript's kept lines.
#include "korvo_index/facts.h"

#include "korvo_client/unicode.h"
#include "korvo_index/internal/json_line.h"
#include "korvo_index/internal/text.h"
#include "korvo_index/timestamp.h"

namespace korvo_index::scan {
namespace {

using internal::Json;
using internal::member;
using internal::parse_object;
using internal::text_member;

// Derives a session's facts by parsing each kept line on its own, with one reader per agent. Both
// readers walk the head lines in order, set the title candidates aside by kind, and let
// first_title choose by rank once the lines have been read. A line that doesn't parse or has
// another type is skipped, so bad input leaves default values instead of raising an error. Nothing
// is kept between calls.
std::string text_or_empty(const Json& value, std::string_view key) {
  const std::string* t = text_member(value, key);
  return t != nullptr ? *t : std::string();
}

// A missing, non-string or unparsable timestamp gives 0, which callers read as unknown.
std::int64_t time_or_zero(const Json& value) {
  const std::string* t = text_member(value, "timestamp");
  if (t == nullptr) return 0;
  return parse_timestamp(*t).value_or(0);
}

// The first non-empty cleaned candidate, else "".
std::string first_title(std::initializer_list<const std::string*> candidates) {
  // List order is rank. A null pointer stands for a candidate that was never found.
  for (const std::string* c : candidates) {
    if (c == nullptr) continue;
    std::string title = clean_title(*c);
    // Emptiness is tested after cleaning, so a title of nothing but white space gives way to the
    // next candidate.
    if (!title.empty()) return title;
  }
  return {};
}

SessionMeta pi_meta(std::string_view stem, const std::vector<std::string>& head,
                    const std::vector<std::string>& titles) {
  SessionMeta meta;
  // The id starts as the part after the last underscore, so "2024-01-01T00-00_u-1" gives "u-1"; a
  // stem without one is used whole. A session line with a text id replaces it below.
  auto underscore = stem.rfind('_');
  meta.session_id =
      std::string(underscore == std::string_view::npos ? stem : stem.substr(underscore + 1));
  std::optional<std::string> first_user;
  for (const auto& line : head) {
    auto v = parse_object(line);
    if (!v) continue;
    const std::string* type = text_member(*v, "type");
    if (type == nullptr) continue;
    if (*type == "session") {
      if (const std::string* id = text_member(*v, "id")) meta.session_id = *id;
      meta.cwd = text_or_empty(*v, "cwd");
      meta.started = time_or_zero(*v);
    } else if (*type == "message" && !first_user) {
      const Json* message = member(*v, "message");
      if (message == nullptr) continue;
      const std::string* role = text_member(*message, "role");
      if (role == nullptr || *role != "user") continue;
      // Content without a text item, such as an image alone, leaves first_user unset, so a later
      // user message can still supply it.
      if (const Json* content = member(*message, "content")) first_user = content_text(*content);
    }
  }
  std::optional<std::string> info_name;
  // Walks backwards to find the last session_info line and stops there even if its name is empty
  // or missing. An earlier name is then not brought back, and the title falls to the first user
  // text.
  for (auto it = titles.rbegin(); it != titles.rend(); ++it) {
    auto v = parse_object(*it);
    if (!v) continue;
    const std::string* type = text_member(*v, "type");
    if (type == nullptr || *type != "session_info") continue;
    info_name = text_or_empty(*v, "name");
    break;
  }
  meta.title =
      first_title({info_name ? &*info_name : nullptr, first_user ? &*first_user : nullptr});
  return meta;
}

SessionMeta claude_meta(std::string_view stem, const std::vector<std::string>& head,
                        const std::vector<std::string>& titles) {
  SessionMeta meta;
  meta.session_id = std::string(stem);
  std::optional<std::string> first_prompt;
  std::optional<std::string> fallback_prompt;
  for (const auto& line : head) {
    auto v = parse_object(line);
    if (!v) continue;
    const std::string* type = text_member(*v, "type");
    if (type == nullptr || *type != "user") continue;
    // This check must come before any fact is read, or a side conversation could supply the
    // session's directory, branch, start or title.
    if (internal::is_true(*v, "isSidechain") || internal::is_true(*v, "isMeta")) continue;
    // The first non-empty value wins. Directory and branch are taken before the text check, so a
    // user line carrying only a tool result can still give them.
    if (meta.cwd.empty()) meta.cwd = text_or_empty(*v, "cwd");
    if (meta.branch.empty()) meta.branch = text_or_empty(*v, "gitBranch");
    const Json* message = member(*v, "message");
    const Json* content = message != nullptr ? member(*message, "content") : nullptr;
    std::optional<std::string> text = content != nullptr ? content_text(*content) : std::nullopt;
    if (!text) continue;
    if (meta.started == 0) meta.started = time_or_zero(*v);
    // The view only serves the test for a leading "<"; the stored prompt keeps its white space. It
    // points into text, so it must not be read once text has been moved from.
    std::string_view trimmed = *text;
    while (!trimmed.empty()) {
      auto c = korvo_client::unicode::decode_at(trimmed, 0);
      if (!korvo_client::unicode::is_white_space(c.code_point)) break;
      // Removes the whole encoded character, since white space outside ASCII takes several bytes.
      trimmed.remove_prefix(c.length);
    }
    // The empty test must come first because front() needs at least one character. Text opening
    // with "<" is treated as a wrapper: the first one is kept as a fallback and the search goes
    // on.
    if (trimmed.empty() || trimmed.front() != '<') {
      first_prompt = std::move(*text);
      break;
    }
    if (!fallback_prompt) fallback_prompt = std::move(*text);
  }
  std::optional<std::string> custom_title;
  std::optional<std::string> ai_title;
  // No early exit: a later line of the same kind replaces the earlier one. The kinds are held
  // apart, so their order in the file doesn't affect the ranking below.
  for (const auto& line : titles) {
    auto v = parse_object(line);
    if (!v) continue;
    const std::string* type = text_member(*v, "type");
    if (type == nullptr) continue;
    if (*type == "custom-title") {
      if (const std::string* t = text_member(*v, "customTitle")) custom_title = *t;
    } else if (*type == "ai-title") {
      if (const std::string* t = text_member(*v, "aiTitle")) ai_title = *t;
    }
  }
  meta.title = first_title(
      {custom_title ? &*custom_title : nullptr, ai_title ? &*ai_title : nullptr,
       first_prompt ? &*first_prompt : nullptr, fallback_prompt ? &*fallback_prompt : nullptr});
  return meta;
}

}  // namespace

SessionMeta session_meta(Agent agent, std::string_view stem, const std::vector<std::string>& head,
                         const std::vector<std::string>& titles) {
  return agent == Agent::Pi ? pi_meta(stem, head, titles) : claude_meta(stem, head, titles);
}

std::string clean_title(std::string_view text) {
  // Collapsing comes before cutting, so runs of white space don't use up the character limit.
  return internal::cut_chars(internal::collapse_white_space(text), kTitleMaxChars);
}

std::optional<std::string> content_text(const Json& content) {
  if (content.is_string()) return content.get<std::string>();
  if (!content.is_array()) return std::nullopt;
  for (const auto& item : content) {
    const std::string* type = text_member(item, "type");
    if (type == nullptr || *type != "text") continue;
    // A text item whose "text" isn't a string is passed over and the search continues.
    if (const std::string* text = text_member(item, "text")) return *text;
  }
  return std::nullopt;
}

}  // namespace korvo_index::scan
