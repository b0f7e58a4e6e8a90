// korvo_agent/hub/sessions.cpp — "hub.sessions": reading its params, choosing between the recent
// list, the working-directory lookup and the search, and the records it answers with. The tail
// of one transcript ("hub.transcript") is read in transcript.cpp.
#include "korvo_agent/hub/sessions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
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

Json session_json(const IndexedSession& session) {
  Json out = Json::object();
  out["agent"] = korvo_index::model::agent_text(session.agent);
  out["session_id"] = session.session_id;
  out["title"] = session.title;
  out["cwd"] = session.cwd;
  out["branch"] = session.branch;
  out["started"] = session.started;
  out["updated"] = session.updated;
  out["path"] = session.path;
  out["size"] = session.size;
  return out;
}

Json sessions_json(const std::vector<IndexedSession>& sessions) {
  Json list = Json::array();
  for (const IndexedSession& session : sessions) list.push_back(session_json(session));
  Json out = Json::object();
  out["sessions"] = std::move(list);
  return out;
}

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

// The index's matches and the recent sessions whose words match, each path once, newest first.
Outcome search_sessions(const Source& source, std::string_view machine, std::optional<Agent> agent,
                        std::string_view query, std::size_t limit) {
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
  return sessions_json(found);
}

}  // namespace

Outcome sessions_reply(const Source& source, std::string_view machine, const Json& params) {
  std::optional<Agent> agent;
  if (const auto word = trimmed_param(params, "agent")) {
    agent = korvo_index::model::agent_from_text(*word);
    if (!agent) {
      return std::unexpected(
          failure("unsupported", fmt::format("no transcripts are read for `{}`", *word)));
    }
  }
  const std::size_t limit = count_param(params, "limit", kSessionsDefault, kSessionsMax);
  const auto cwd = trimmed_param(params, "cwd");
  const auto query = trimmed_param(params, "query");
  const Json* strict = member_of(params, "strict");

  if (cwd && agent) {
    auto found =
        recent::session_for(source, machine, *agent, *cwd, trimmed_param(params, "session"),
                            trimmed_param(params, "title"),
                            strict != nullptr && strict->is_boolean() && strict->get<bool>());
    if (!found) return std::unexpected(index_failure(found.error()));
    std::vector<IndexedSession> one;
    if (*found) one.push_back(std::move(**found));
    return sessions_json(one);
  }
  if (query && !cwd) return search_sessions(source, machine, agent, *query, limit);
  auto newest = recent::recent(source, machine, agent, limit);
  if (!newest) return std::unexpected(index_failure(newest.error()));
  return sessions_json(*newest);
}

Outcome sessions_request(const Hub& hub, const Json& params, std::string_view machine,
                         std::stop_token stop) {
  auto host = transcript_host(hub, machine, stop);
  if (!host) return std::unexpected(host.error());
  return sessions_reply(host->source, machine, params);
}

}  // namespace korvo_agent::hub
