// korvo_agent/hub/session_search.cpp — the text search of "hub.sessions": the transcript index's
// matches and the recent sessions that hold every word of the query, each path once, newest
// first.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "korvo_agent/hub/sessions.h"
#include "korvo_agent/hub/transcript_host.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"
#include "korvo_index/recent.h"
#include "korvo_index/store.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
namespace recent = korvo_index::recent;
namespace unicode = korvo_client::unicode;
using korvo_index::Agent;
using korvo_index::IndexedSession;
using Source = korvo_index::refresh::Source;

// The index's matches, or none at all when there is no index to ask: the file is looked for
// first, because opening creates a missing one.
std::vector<IndexedSession> index_matches(std::string_view query, std::string_view machine,
                                          std::optional<Agent> agent, std::size_t limit) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  const fs::path file = fs::path(home) / ".korvo" / "index.db";
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  auto index = korvo_index::Index::open(file);
  if (!index) return {};
  auto rows = index->search(query, {std::string(machine), agent}, limit);
  return rows ? std::move(*rows) : std::vector<IndexedSession>{};
}

// The query's words, split at Unicode white space and fully lower-cased.
std::vector<std::string> query_words(std::string_view query) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t at = 0;;) {
    const auto decoded = unicode::decode_at(query, at);
    if (decoded.length == 0 || unicode::is_white_space(decoded.code_point)) {
      if (at > start) words.push_back(unicode::to_lower(query.substr(start, at - start)));
      if (decoded.length == 0) break;
      start = at + decoded.length;
    }
    at += decoded.length;
  }
  return words;
}

bool holds_every_word(const IndexedSession& session, const std::vector<std::string>& words) {
  const std::string text = unicode::to_lower(
      fmt::format("{} {} {} {} {}", session.title, session.cwd, session.branch,
                  korvo_index::model::agent_text(session.agent), session.session_id));
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

}  // namespace

std::expected<std::vector<IndexedSession>, Json> search_sessions(const Source& source,
                                                                 std::string_view machine,
                                                                 std::optional<Agent> agent,
                                                                 std::string_view query,
                                                                 std::size_t limit) {
  std::vector<IndexedSession> found = index_matches(query, machine, agent, limit);
  auto newest = recent::recent(source, machine, agent, kSessionsMax);
  if (!newest) return std::unexpected(index_failure(newest.error()));
  const auto words = query_words(query);
  for (IndexedSession& session : *newest) {
    if (!holds_every_word(session, words)) continue;
    const auto same_path = [&](const IndexedSession& s) { return s.path == session.path; };
    if (std::none_of(found.begin(), found.end(), same_path)) found.push_back(std::move(session));
  }
  std::stable_sort(
      found.begin(), found.end(),
      [](const IndexedSession& a, const IndexedSession& b) { return a.updated > b.updated; });
  if (found.size() > limit) found.erase(found.begin() + static_cast<long>(limit), found.end());
  return found;
}

}  // namespace korvo_agent::hub
