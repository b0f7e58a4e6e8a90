// tools/tolka_cli/peer_lines.cpp — the printed lines of `tolka-cli serve`.
#include "tools/tolka_cli/peer_lines.h"

#include "korvo_client/overloaded.h"

namespace tolka_cli {
namespace {

namespace peer = korvo_client::tolka::peer;
using korvo_client::Json;

}  // namespace

// Converts what the serving peer reports into the JSON objects that `serve` prints. event_line
// picks the shape by the kind of event, and answer_line pairs a request with its outcome. Both
// only build values and leave the writing to the caller. A new kind of event needs its own lambda
// here, or the visit does not compile.
Json event_line(const peer::Event& event) {
  return std::visit(
      korvo_client::Overloaded{
          [](const peer::Line& e) {
            Json line{{"event", "line"},
                      {"thread", e.thread},
                      {"from", e.from},
                      {"who", e.who},
                      {"text", e.text}};
            // The member is left out, not set to null, when the line belongs to no channel.
            if (e.channel) line["channel"] = *e.channel;
            return line;
          },
          [](const peer::Knock& e) {
            return Json{{"event", "knock"}, {"id", e.id}};
          },
          [](const peer::Mention& e) {
            return Json{
                {"event", "mention"}, {"thread", e.thread}, {"agent", e.agent}, {"name", e.name}};
          },
      },
      event);
}

Json answer_line(const std::string& caller, const std::string& method, const Json& params,
                 const std::expected<Json, korvo_client::tolka::wire::WireError>& answer) {
  Json line{{"request", method}, {"from", caller}, {"params", params}};
  // One of the two members is present, so a reader can tell the outcome by which it finds, even
  // when the result is an empty object.
  if (answer) {
    line["result"] = *answer;
  } else {
    line["error"] = Json{{"code", answer.error().code}, {"message", answer.error().message}};
  }
  return line;
}

}  // namespace tolka_cli
