// korvo_client/control_reply_fuzzer.cpp — libFuzzer target for the readers of the daemon's request
// API replies: the check of a reply's text against the library's parser, the reply envelope,
// then the lenient readers (internal/json_read.h) and the records built on them, fed the reply's
// result and each of its items, as the list methods do.
// A daemon of another version, or a hostile peer behind a TCP or SSH endpoint, sends what it
// likes: every reader must give a record or nothing, never a crash or a throw, and the records
// must keep the promises their headers make (a task's attempt is at least 1, optional texts
// documented as never empty are not, trimmed titles have no blank ends).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/agent_service.h"
#include "korvo_client/agents.h"
#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_client/machines.h"
#include "korvo_client/mission.h"
#include "korvo_client/model_discovery.h"
#include "korvo_client/tasks.h"

namespace {

using korvo_client::Json;
namespace json_read = korvo_client::internal::json_read;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

void require_not_empty(const std::optional<std::string>& text) { require(!text || !text->empty()); }

void read_task(const Json& v) {
  auto task = korvo_client::tasks::Task::from_json(v);
  if (!task) return;
  require(task->attempt >= 1);
  require(!task->context || *task->context <= 100);
  for (const auto* text : {&task->gate, &task->prompt, &task->branch, &task->worktree, &task->mode,
                           &task->workspace_id, &task->root}) {
    require_not_empty(*text);
  }
}

void read_machine(const Json& v) {
  auto machine = korvo_client::machines::MachineInfo::from_json(v);
  if (!machine) return;
  require_not_empty(machine->preferred_session);
  (void)machine->ssh_target();
  (void)machine->remote_session();
  (void)machine->display_name();
}

void read_terminal_titles(const Json& v) {
  for (const auto& [pane, title] : korvo_client::control::terminal_titles(v)) {
    require(!title.empty() && korvo_client::internal::trim_white_space(title) == title);
    (void)korvo_client::control::running_command(title);
  }
}

// Every json_read reader on one member, with the guarantees each one states.
void read_member(const Json& v, const std::string& key) {
  (void)json_read::text(v, key);
  if (auto text = json_read::optional_text(v, key)) (void)json_read::decimal_u16(*text);
  require_not_empty(json_read::non_empty_text(v, key));
  (void)json_read::boolean(v, key);
  (void)json_read::optional_boolean(v, key);
  (void)json_read::unsigned_int<std::uint8_t>(v, key);
  (void)json_read::unsigned_int<std::uint16_t>(v, key);
  (void)json_read::unsigned_int<std::uint32_t>(v, key);
  (void)json_read::unsigned_int<std::uint64_t>(v, key);
  (void)json_read::strings(v, key);
  (void)json_read::object_rows(v, key, korvo_client::tasks::Task::from_json);
}

// The scan that checks a reply before the library's parser sees it accepts what the library
// accepts, and the same value comes out; it refuses on purpose only nesting past the limit,
// numbers longer than any peer writes, and a NUL byte, which the library takes for the end of
// its input.
struct AllowAll final : korvo_client::ParseAllowance {
  bool allow(std::size_t) override { return true; }
};

void check_the_scan(std::string_view text) {
  constexpr std::size_t kDepth = korvo_client::control::kReplyDepthLimit;
  auto library = korvo_client::parse_json(text);
  AllowAll allow;
  auto bounded = korvo_client::parse_json(text, kDepth, allow);
  if (bounded.value) {
    require(library && library->dump() == bounded.value->dump());
    return;
  }
  if (!library || text.find('\0') != std::string_view::npos) return;
  const auto shape = korvo_client::json_text_shape(text, kDepth);
  require(shape.depth > kDepth || (shape.fault && shape.fault->what == "number too long"));
}

void read_value(const Json& v) {
  read_task(v);
  read_machine(v);
  (void)korvo_client::mission::MissionSnapshot::from_json(v);
  read_terminal_titles(v);
  (void)korvo_client::agent_service::read_level(v);
  if (v.is_object()) {
    for (const auto& [key, member] : v.items()) read_member(v, key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_the_scan(text);
  // OpenCode's model listing comes from a process on a possibly remote machine.
  (void)korvo_client::agents::parse_opencode_models(text);
  auto result = korvo_client::control::read_reply(text);
  if (!result) {
    (void)result.error().message();
    return 0;
  }
  read_value(*result);
  if (result->is_structured()) {
    for (const auto& item : *result) read_value(item);
  }
  // Pi's models store and its settings are files of their own, each read whole: moved out of the
  // result, not copied, as the discovery hands over what it parsed.
  std::optional<Json> settings;
  if (result->is_object()) {
    if (auto it = result->find("settings"); it != result->end()) settings = std::move(*it);
  }
  const auto& specs = korvo_client::agents::kKnownAgents;
  const auto spec =
      std::find_if(specs.begin(), specs.end(), [](const auto& s) { return s.kind == "pi"; });
  auto pi = korvo_client::agents::AgentConfig::make(*spec, "dir");
  korvo_client::agents::apply_pi_models(pi, std::optional<Json>(std::move(*result)), settings);
  return 0;
}
