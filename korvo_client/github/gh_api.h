// korvo_client/github/gh_api.h — one request to GitHub's REST or GraphQL interface through
// `gh api -i`, which prints the status line and the headers before the body, and the readers of
// a failed answer's message. The header rules (ETag, rate limit, back-off) are api_headers.h.
//   auto response = github::call_api(context, "gh", GhRequest::rest("user"), etag);
//   if (!response) show(response.error().advice().value_or(""));
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/github/state.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::github {

struct GhContext;
struct GhOutput;

struct GhRequest {
  enum class Kind { Rest, Graphql };
  Kind kind = Kind::Rest;
  // Rest: the path below the API root with its query string ("user"); Graphql: the query.
  std::string text;

  static GhRequest rest(std::string path) { return {Kind::Rest, std::move(path)}; }
  static GhRequest graphql(std::string query) { return {Kind::Graphql, std::move(query)}; }
};

// Header (name, value) pairs in the order received; names keep their case.
using GhHeaders = std::vector<std::pair<std::string, std::string>>;

struct GhResponse {
  std::uint16_t status = 0;
  GhHeaders headers;
  std::string body;  // what follows the header block

  friend bool operator==(const GhResponse&, const GhResponse&) = default;
};

inline constexpr std::string_view kUnexpectedAnswer = "gh answered something unexpected.";

// gh's arguments for `request`: "api", "-i", then the REST path with "-H" and
// "If-None-Match: {etag}" when `etag` is given and not empty, or "graphql", "-f" and
// "query={query}" (a GraphQL request never carries If-None-Match).
std::vector<std::string> api_arguments(const GhRequest& request,
                                       std::optional<std::string_view> etag);

// The response in what `gh api -i` printed. Once a status line was read the exit code does not
// matter (a 404 exits 1 and is still a response); without one, Failed kUnexpectedAnswer for
// exit 0, else the state of the failure (NoRepo reported as Failed).
std::expected<GhResponse, GhState> read_api_output(const GhOutput& output);

// Runs `program` (gh) with api_arguments in `context` under the 30 s limit and no input. A run
// that cannot start or passes the limit is Failed with the runner's text. Blocks: worker threads.
std::expected<GhResponse, GhState> call_api(const GhContext& context, std::string_view program,
                                            const GhRequest& request,
                                            std::optional<std::string_view> etag);

// The body's non-empty "message" when it is a JSON object with one, else "HTTP {status}".
std::string error_message(const GhResponse& response);

// "GitHub said: " and the first error's message of a GraphQL answer, or "the query failed".
std::string graphql_error(const Json& answer);

}  // namespace korvo_client::github
