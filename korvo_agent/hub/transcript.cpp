// korvo_agent/hub/transcript.cpp — "hub.transcript": the tail of one session's transcript, as
// many of its last items as the request asks for, and whether earlier ones were left out.
#include <algorithm>
#include <span>
#include <vector>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/records.h"
#include "korvo_agent/hub/sessions.h"
#include "korvo_agent/hub/transcript_host.h"
#include "korvo_client/json.h"
#include "korvo_index/recent.h"

namespace korvo_agent::hub {
namespace {

namespace recent = korvo_index::recent;
using Source = korvo_index::refresh::Source;

}  // namespace

Outcome transcript_reply(const Source& source, const Json& params) {
  const Json* path = member_of(params, "path");
  if (path == nullptr || !path->is_string()) {
    return std::unexpected(failure("bad_request", "`path` must be a session's transcript"));
  }
  const std::uint64_t window =
      std::clamp(unsigned_param(params, "window").value_or(kWindowDefault), kWindowMin, kWindowMax);
  const std::size_t limit = count_param(params, "limit", kItemsDefault, kItemsMax);
  auto read = recent::transcript_at(source, path->get_ref<const std::string&>(), window);
  if (!read) return std::unexpected(index_failure(read.error()));

  const std::span<const korvo_index::transcript::TranscriptEntry> entries = read->entries;
  const std::size_t left_out = entries.size() > limit ? entries.size() - limit : 0;
  std::vector<Json> items;
  items.reserve(entries.size() - left_out);
  transcript_items_json(entries.subspan(left_out), items);
  Json out = Json::object();
  out["entries"] = Json(std::move(items));
  out["earlier"] = left_out > 0 || read->truncated;
  return out;
}

Outcome transcript_request(const Hub& hub, const Json& params, std::string_view machine,
                           std::stop_token stop) {
  auto host = transcript_host(hub, machine, stop);
  if (!host) return std::unexpected(host.error());
  return transcript_reply(host->source, params);
}

}  // namespace korvo_agent::hub
