// korvo_agent/hub/sessions.cpp — "hub.sessions": reading its params, choosing between the recent
// list, the working-directory lookup and the search (session_search.cpp), and the records it
// answers with. The tail of one transcript ("hub.transcript") is read in transcript.cpp.
#include "korvo_agent/hub/sessions.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/transcript_host.h"
#include "korvo_client/json.h"
#include "korvo_index/recent.h"

namespace korvo_agent::hub {
namespace {

namespace recent = korvo_index::recent;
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
  if (query && !cwd) {
    auto found = search_sessions(source, machine, agent, *query, limit);
    if (!found) return std::unexpected(std::move(found.error()));
    return sessions_json(*found);
  }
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
