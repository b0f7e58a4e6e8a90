// korvo_client/github/gh_api.cpp — the arguments of `gh api -i`, the split of its output into the
// status line, the headers and the body, and the messages of failed answers.
#include "korvo_client/github/gh_api.h"

#include <fmt/format.h>

#include "korvo_client/github/run.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/json.h"

namespace korvo_client::github {
namespace {

namespace json_read = korvo_client::internal::json_read;

// Builds the arguments of a `gh api -i` call, runs it and turns the printed text into a GhResponse
// or a GhState. call_api joins the steps: api_arguments, the run, then read_api_output, which cuts
// the text with split_reply and reads the first line with status_of. An HTTP error status is still
// a response, so callers check the status themselves and word the failure with error_message or
// graphql_error.
struct HeadAndBody {
  std::string_view head;
  std::string_view body;
};

// Both parts are views into `text`, which must outlive them. Without a blank line everything is
// head and the body is empty, as for a 304 that ends after its headers.
HeadAndBody split_reply(std::string_view text) {
  for (std::string_view blank : {std::string_view("\r\n\r\n"), std::string_view("\n\n")}) {
    if (const auto at = text.find(blank); at != std::string_view::npos) {
      return {text.substr(0, at), text.substr(at + blank.size())};
    }
  }
  return {text, {}};
}

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The status of a first line "HTTP/{version} {status} …", or none.
std::optional<std::uint16_t> status_of(std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() < 5 || !line.starts_with("HTTP/")) return std::nullopt;
  line.remove_prefix(5);
  // For "HTTP/1.1 201 Created" the words are "1.1" and "201"; the reason phrase is never read.
  // "HTTP/1.1" alone gives one word and so no status.
  std::vector<std::string_view> words;
  while (words.size() < 2) {
    while (!line.empty() && is_white_space(line.front())) line.remove_prefix(1);
    if (line.empty()) break;
    std::size_t end = 0;
    while (end < line.size() && !is_white_space(line[end])) ++end;
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  if (words.size() < 2) return std::nullopt;
  // The number must fit 16 bits: 65536 gives none, while "+200" is read as 200.
  return json_read::decimal_u16(words[1]);
}

}  // namespace

std::vector<std::string> api_arguments(const GhRequest& request,
                                       std::optional<std::string_view> etag) {
  std::vector<std::string> args = {"api", "-i"};
  if (request.kind == GhRequest::Kind::Graphql) {
    // The query is one argument together with its "query=" prefix, so its spaces and braces do not
    // split it.
    args.insert(args.end(), {"graphql", "-f", "query=" + request.text});
    return args;
  }
  args.push_back(request.text);
  if (etag && !etag->empty()) {
    args.push_back("-H");
    args.push_back("If-None-Match: " + std::string(*etag));
  }
  return args;
}

std::expected<GhResponse, GhState> read_api_output(const GhOutput& output) {
  const auto [head, body] = split_reply(output.stdout_text);
  // The status is tried before the exit code, since gh exits with 1 for a 404 whose answer was
  // printed in full.
  const auto status = status_of(head);
  if (!status) {
    if (output.code == 0) {
      return std::unexpected(GhState{GhState::Kind::Failed, std::string(kUnexpectedAnswer), {}});
    }
    GhState state = GhState::from_failure(output.code, output.stderr_text);
    // Only the kind changes; the text taken from gh's error output stays for the user.
    if (state.kind == GhState::Kind::NoRepo) state.kind = GhState::Kind::Failed;
    return std::unexpected(std::move(state));
  }
  const auto first_end = head.find('\n');
  const std::string_view rest =
      first_end == std::string_view::npos ? std::string_view() : head.substr(first_end + 1);
  // The body is copied into the response because the view points into `output`.
  return GhResponse{*status, header_pairs(rest), std::string(body)};
}

std::expected<GhResponse, GhState> call_api(const GhContext& context, std::string_view program,
                                            const GhRequest& request,
                                            std::optional<std::string_view> etag) {
  const auto output =
      run_command(context, kCommandSeconds, program, api_arguments(request, etag), std::nullopt);
  // This covers runs that gave no output object at all. A missing program is expected as
  // NotInstalled, so it has to arrive as an output and get its kind in read_api_output.
  if (!output) return std::unexpected(GhState{GhState::Kind::Failed, output.error(), {}});
  return read_api_output(*output);
}

std::string error_message(const GhResponse& response) {
  // A body that is not JSON, such as an HTML page, falls through to the status text.
  if (const auto answer = parse_reply(response.body)) {
    if (auto message = json_read::non_empty_text(*answer, "message")) {
      return std::move(*message);
    }
  }
  return fmt::format("HTTP {}", response.status);
}

std::string graphql_error(const Json& answer) {
  const Json* errors = json_read::array(answer, "errors");
  // front() on an empty array is undefined, hence the check. Only the first error is looked at,
  // even when its message is empty and a later one has text.
  if (errors && !errors->empty()) {
    if (auto message = json_read::non_empty_text(errors->front(), "message")) {
      return "GitHub said: " + *message;
    }
  }
  return "GitHub said: the query failed";
}

}  // namespace korvo_client::github
