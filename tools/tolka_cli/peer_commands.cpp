// tools/tolka_cli/peer_commands.cpp — the commands `tolka-cli serve` reads on standard input.
#include "tools/tolka_cli/peer_commands.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"

namespace tolka_cli {
namespace {

namespace peer = korvo_client::tolka::peer;
using korvo_client::Json;

// Turns one line of JSON text into an action on the local peer and a JSON answer. run_command
// parses the text, picks the branch by the "command" member and checks the members that branch
// needs before it touches the peer. The helpers read string members, build the agent list and
// resolve a thread key to a contact or channel. Bad input and failed store calls come back as an
// {"error"} object, so the serve loop can print the answer and go on to the next line.
std::optional<std::string> string_member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The nested braces build an object with one member, not an array of two strings.
Json failed(std::string text) { return Json{{"error", std::move(text)}}; }

// A contact command's outcome.
template <class T>
Json done_or_failed(const std::string& command,
                    const std::expected<T, korvo_client::IoError>& outcome) {
  // A success value is dropped and only its presence counts, so outcomes of different types T
  // share this answer.
  if (!outcome) return failed(outcome.error().message());
  return Json{{"done", command}};
}

std::expected<std::vector<peer::Daemon>, std::string> daemon_list(const Json& command) {
  const auto it = command.find("list");
  if (it == command.end() || !it->is_array()) return std::unexpected("\"list\" is not an array");
  std::vector<peer::Daemon> list;
  for (const Json& entry : *it) {
    // An entry that is not an object counts as having neither member, so it gets the same error as
    // one without a name.
    auto id = entry.is_object() ? string_member(entry, "id") : std::nullopt;
    auto name = entry.is_object() ? string_member(entry, "name") : std::nullopt;
    if (!id || !name) return std::unexpected("each agent needs a string \"id\" and \"name\"");
    list.push_back({.id = std::move(*id), .name = std::move(*name), .handle = nullptr});
  }
  return list;
}

// A fresh request id of the client's form, which the receiving store uses to refuse repeats.
std::string new_request_id() {
  // The counter keeps two ids apart when the clock gives the same reading twice, and the time
  // keeps them apart across runs, where the counter starts again at 0. The first id of a run ends
  // in "-0", the next in "-1".
  static std::atomic<std::uint64_t> counter{0};
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return fmt::format("korvo-{}-{}", nanos.count(), counter.fetch_add(1));
}

// The contact or channel of a thread key: "#" and a channel ID, else a contact's device ID.
std::optional<peer::Recipient> recipient_of(const peer::Local& local, std::string_view key) {
  // The "#" only marks the kind of key and is cut off before the lookup: "#abc" looks for channel
  // "abc", while "abc" looks for a contact.
  if (key.starts_with('#')) {
    if (auto channel = local.channels()->get(key.substr(1))) return peer::Recipient{*channel};
    return std::nullopt;
  }
  if (auto contact = local.directory()->contact(key)) return peer::Recipient{*contact};
  return std::nullopt;
}

Json say(const peer::Local& local, const Json& command) {
  const auto to = string_member(command, "to");
  const auto text = string_member(command, "text");
  if (!to || !text) return failed("\"say\" needs a string \"to\" and \"text\"");
  const auto recipient = recipient_of(local, *to);
  if (!recipient) return failed("no contact or channel " + *to);
  auto sent = local.say_replying(*recipient, *text, new_request_id(), std::nullopt, std::nullopt);
  if (!sent) return failed(sent.error().message());
  return Json{{"done", "say"}};
}

}  // namespace

Json run_command(peer::Local& local, std::string_view text) {
  const Json command = korvo_client::parse_json_or_discarded(text);
  // Text that is not JSON parses to a discarded value, which is no object either, so it gets the
  // same answer as a valid "[1]".
  if (!command.is_object()) return failed("a command is one JSON object");
  const std::optional<std::string> name = string_member(command, "command");
  if (!name) return failed("a command needs a string \"command\"");
  // Read for every command but required only in the next branch, so its absence is no error here.
  const std::optional<std::string> id = string_member(command, "id");

  if (*name == "add" || *name == "accept" || *name == "remove") {
    if (!id) return failed("\"" + *name + "\" needs a string \"id\"");
    if (*name == "add") {
      const std::string contact_name = string_member(command, "name").value_or("");
      return done_or_failed(*name, local.directory()->add(*id, contact_name, std::nullopt));
    }
    if (*name == "accept") {
      auto accepted = local.directory()->accept(*id);
      // Accepting can succeed and still find nothing to accept. That case is reported as an error,
      // and the check for success comes first because a failed outcome has no value to compare.
      if (accepted && *accepted == korvo_client::tolka::contacts::Accepted::Nothing) {
        return failed("no request of " + *id + " is waiting");
      }
      return done_or_failed(*name, accepted);
    }
    return done_or_failed(*name, local.directory()->remove(*id));
  }
  if (*name == "taking_calls") {
    const auto on = command.find("on");
    if (on == command.end() || !on->is_boolean()) return failed("\"on\" is not true or false");
    local.taking_calls->store(on->get<bool>());
    return Json{{"done", *name}};
  }
  if (*name == "daemons") {
    // The whole list is checked before the peer sees it, so one bad entry leaves the current
    // agents as they were.
    auto list = daemon_list(command);
    if (!list) return failed(list.error());
    local.set_daemons(std::move(*list));
    return Json{{"done", *name}};
  }
  if (*name == "attach" || *name == "detach") {
    const auto channel = string_member(command, "channel");
    const auto agent = string_member(command, "agent");
    if (!channel || !agent) return failed("\"" + *name + "\" needs \"channel\" and \"agent\"");
    // One call serves both commands: the last argument is true for "attach" and false for
    // "detach".
    if (!local.channels()->set_agent(*channel, *agent, *name == "attach")) {
      return failed("no channel " + *channel);
    }
    return Json{{"done", *name}};
  }
  if (*name == "say") return say(local, command);
  if (*name == "heard") return Json{{"heard", local.take_heard()}};
  return failed("unknown command \"" + *name + "\"");
}

}  // namespace tolka_cli
