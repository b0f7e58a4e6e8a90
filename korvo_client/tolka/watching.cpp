// korvo_client/tolka/watching.cpp — one step of a watch: the node's outcome, then the line's
// meaning.
#include "korvo_client/tolka/watching.h"

#include <utility>

#include "korvo_client/overloaded.h"

namespace korvo_client::tolka::watch {
namespace {

using Step = std::expected<WatchStep, TolkaError>;

// What a parsed line says. The node skips blank lines; should one still come, the caller reads on.
std::optional<Step> step_of_line(const Json& value) {
  auto line = read_parsed_line(value);
  if (!line) return std::unexpected(TolkaError::Unreadable{});
  return std::visit(Overloaded{
                        [](Blank) -> std::optional<Step> { return std::nullopt; },
                        [](WatchEvent& event) -> std::optional<Step> { return std::move(event); },
                        [](Ended ended) -> std::optional<Step> { return ended; },
                        [](Refusal& refusal) -> std::optional<Step> {
                          return std::unexpected(TolkaError::Refused{std::move(refusal.code),
                                                                     std::move(refusal.message)});
                        },
                    },
                    *line);
}

}  // namespace

std::expected<WatchStep, TolkaError> Watching::next(std::chrono::steady_clock::duration wait) {
  while (true) {
    node::WatchNext outcome = stream_.next(wait);
    if (auto* error = std::get_if<node::CallError>(&outcome)) {
      return std::unexpected(call_error(target_, *error));
    }
    if (std::holds_alternative<node::NothingYet>(outcome)) return Quiet{};
    if (std::holds_alternative<node::WatchEnd>(outcome)) return Ended{};
    if (auto step = step_of_line(std::get<Json>(outcome))) return std::move(*step);
  }
}

}  // namespace korvo_client::tolka::watch
