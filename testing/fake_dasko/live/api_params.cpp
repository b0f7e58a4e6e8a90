// testing/fake_dasko/live/api_params.cpp — reading a request's params, and what every handler
// shares: the hand-off to the daemon's thread, the workspace a request is about, the clock and
// the common answers.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/daemon_loop.h"

namespace korvo_testing::fake_dasko::live {

using korvo_client::Json;

Outcome<std::string> text_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  // The end test must come first, as the iterator may not be dereferenced otherwise. Params that
  // are not an object also end up here, since find then returns end(). An empty text is accepted.
  if (it == params.end() || !it->is_string()) {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("`{}` must be a text", key)});
  }
  return it->get<std::string>();
}

std::optional<std::string> optional_text(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  // A value of the wrong type is treated like a missing one, so the caller cannot tell the two
  // apart and no error reaches the client.
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Outcome<std::uint16_t> tab_param(const Json& params, std::string_view key) {
  const auto text = text_param(params, key);
  if (!text) return std::unexpected(text.error());
  std::string_view digits = *text;
  // from_chars takes no plus sign, so one is dropped by hand: "+3" reads as 3, while "++3" is
  // refused.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint16_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Comparing `end` refuses trailing characters such as "3x", and `ec` refuses "-1" and numbers
  // beyond 16 bits such as "70000". "0" passes, so callers that index with the number must test
  // for it, as rename_tab does.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return std::unexpected(
        ApiFailure{"bad_request", fmt::format("`{}` must be a tab number written as text", key)});
  }
  return value;
}

std::vector<std::string> text_list(const Json& params, std::string_view key) {
  std::vector<std::string> out;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_array()) return out;
  for (const auto& item : *it) {
    // Items that are not texts are skipped without an error: ["a", 1, "b"] gives a and b.
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

bool flag_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  // Just the JSON value true counts; 1 and "true" read as false, like a missing key.
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::uint64_t> count_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  // Parsed whole numbers from 0 up pass. A negative number, a fraction such as 2.0 and a number in
  // quotes all give nothing.
  if (it == params.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

// The work runs with the session on the loop and writes into a local of the waiting caller, so
// run_and_wait must not return before the work is done. The references that handlers capture rest
// on the same rule.
Outcome<Json> on_session(DaemonLoop& loop, const std::function<Outcome<Json>(LiveSession&)>& work) {
  Outcome<Json> answer;
  loop.run_and_wait([&](LiveSession& s) { answer = work(s); });
  return answer;
}

void on_loop(DaemonLoop& loop, const std::function<void(LiveSession&)>& work) {
  loop.run_and_wait(work);
}

Outcome<WorkspaceFolder> workspace_folder(DaemonLoop& loop, std::optional<std::uint16_t> index) {
  // The failure is set up front and replaced when a workspace is found. A given index is matched
  // against each record's own index field, not its position, and an unknown one fails without
  // falling back to the active workspace.
  Outcome<WorkspaceFolder> out = std::unexpected(not_found("no workspace is open"));
  on_loop(loop, [&](LiveSession& s) {
    SessionState& state = s.state();
    const WorkspaceRecord* w = state.active();
    if (index) {
      const auto it = std::ranges::find(state.workspaces, *index, &WorkspaceRecord::index);
      w = it == state.workspaces.end() ? nullptr : &*it;
    }
    if (w) out = WorkspaceFolder{w->id, w->cwd};
  });
  return out;
}

std::uint64_t unix_now() {
  // Whole seconds, with the fraction cut off. The system clock can be set back, so later calls may
  // give smaller values.
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// Turns an outcome that carries no value into the common reply, passing a failure on unchanged.
Outcome<Json> done_or(const Outcome<>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return ok();
}

ApiFailure not_found(std::string message) { return ApiFailure{"not_found", std::move(message)}; }

}  // namespace korvo_testing::fake_dasko::live
