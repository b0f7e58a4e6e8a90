// tools/tolka_cli/agent_commands.cpp — probe, one operation of the chat API, and a watch, each
// printed as the records and steps come back.
#include "tools/tolka_cli/agent_commands.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "korvo_client/tolka/probe.h"
#include "korvo_client/tolka/tolka.h"
#include "tools/tolka_cli/cli_common.h"

namespace tolka_cli {
namespace {

namespace tolka = korvo_client::tolka;
using tolka::TolkaError;

// What an operation printed: a record's JSON, or nothing.
using Printed = std::expected<std::optional<std::string>, TolkaError>;

// Brings results of different record types to the one Printed type, so that operations() can hold
// them all in one table. The error passes through unchanged.
template <class T>
Printed print_record(std::expected<T, TolkaError> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return tolka::write_text(*result);
}

// Success carries no record, so the empty optional makes agent_command print nothing and return 0.
Printed print_nothing(std::expected<void, TolkaError> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return std::nullopt;
}

// The whole text must be digits: "12" passes, while "12x", "-1" and an empty text give nullopt,
// the last because from_chars finds no digit.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

using Args = std::vector<std::string_view>;

// Both bounds are inclusive and are checked by agent_command before run is called, so run may
// index the arguments up to least without a test of its own.
struct Operation {
  std::size_t least;  // arguments after the operation's name
  std::size_t most;
  std::function<Printed(const tolka::Tolka&, const Args&)> run;
};

// The table is built on the first call and shared after that. Each call returns the same map, so
// an iterator from one call can be compared with end() from another.
const std::map<std::string_view, Operation>& operations() {
  using A = const tolka::Tolka&;
  static const std::map<std::string_view, Operation> kOperations{
      {"connect", {0, 0, [](A a, const Args&) { return print_record(a.connect()); }}},
      {"sessions", {0, 0, [](A a, const Args&) { return print_record(a.sessions()); }}},
      {"create_session", {0, 0, [](A a, const Args&) { return print_record(a.create_session()); }}},
      {"transcript_page",
       {1, 2,
        [](A a, const Args& args) -> Printed {
          std::optional<std::uint64_t> before;
          if (args.size() == 2) {
            before = number(args[1]);
            // A bad BEFORE is refused here, before transcript_page is called; leaving it out
            // passes an empty optional.
            if (!before) return std::unexpected(TolkaError::Message{"BEFORE is not a number."});
          }
          return print_record(a.transcript_page(args[0], before));
        }}},
      {"send_message",
       {3, 3,
        [](A a, const Args& args) {
          return print_nothing(a.send_message(args[0], args[1], args[2]));
        }}},
      {"abort", {1, 1, [](A a, const Args& args) { return print_nothing(a.abort(args[0])); }}},
      {"work", {0, 0, [](A a, const Args&) { return print_record(a.work()); }}},
      {"about", {0, 0, [](A a, const Args&) { return print_record(a.about()); }}},
      {"agents", {0, 0, [](A a, const Args&) { return print_record(a.agents()); }}},
      {"routines", {0, 0, [](A a, const Args&) { return print_record(a.routines()); }}},
  };
  return kOperations;
}

// The agent named by `pasted`, called from the node of `home`; the failure's text when either
// does not work out.
std::expected<tolka::Tolka, std::string> agent_of(std::string_view home, std::string_view pasted) {
  // The target is parsed first, so a mistyped one fails before a caller is started.
  auto target = tolka::parse_target(pasted);
  if (!target) return std::unexpected(target.error().message());
  auto caller = start_caller(home);
  if (!caller) return std::unexpected(caller.error().message());
  return tolka::Tolka{std::move(*target), std::move(*caller)};
}

// "<type> <the event's fields as JSON>".
std::string describe_event(const tolka::watch::WatchEvent& event) {
  // Indexed by the position of the variant's active alternative, so the names must keep the order
  // of the alternatives in WatchEvent, and a new alternative needs its name at the same place.
  static constexpr std::string_view kTypes[] = {"snapshot", "item",   "delta", "live",
                                                "status",   "output", "ping",  "unknown"};
  const std::string fields =
      std::visit([](const auto& e) { return tolka::write_text(e); }, event.event);
  return std::string(kTypes[event.event.index()]) + " " + fields;
}

}  // namespace

// A wrong number of arguments returns 2 with nothing printed, while a failure at work goes through
// fail with its message.
int probe_command(std::string_view home, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return 2;
  auto agent = agent_of(home, args[0]);
  if (!agent) return fail(err, agent.error());
  auto health = tolka::probe(agent->node, agent->target);
  if (!health) return fail(err, health.error().message());
  out << tolka::write_text(*health) << std::endl;
  return 0;
}

// args[0] names the agent and args[1] the operation. The operation and its argument count are
// checked before agent_of, so a usage error starts no caller.
int agent_command(std::string_view home, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return 2;
  const auto it = operations().find(args[1]);
  const Args rest(args.begin() + 2, args.end());
  if (it == operations().end() || rest.size() < it->second.least || rest.size() > it->second.most) {
    return 2;
  }
  auto agent = agent_of(home, args[0]);
  if (!agent) return fail(err, agent.error());
  auto printed = it->second.run(*agent, rest);
  if (!printed) return fail(err, printed.error().message());
  // The first dereference opens the expected, the second the optional record inside it.
  if (*printed) out << **printed << std::endl;
  return 0;
}

// Prints one line per step until the watch ends, with status 0, or a step fails. A quiet step is
// printed too and does not end the loop.
int watch_command(std::string_view home, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return 2;
  auto agent = agent_of(home, args[0]);
  if (!agent) return fail(err, agent.error());
  auto watching = agent->watch(args[1]);
  if (!watching) return fail(err, watching.error().message());
  while (true) {
    // A second, as the chat page's watcher waits.
    auto step = watching->next(std::chrono::seconds(1));
    if (!step) return fail(err, step.error().message());
    if (std::holds_alternative<tolka::watch::Ended>(*step)) {
      out << "ended" << std::endl;
      return 0;
    }
    if (std::holds_alternative<tolka::watch::Quiet>(*step)) {
      out << "quiet" << std::endl;
    } else {
      // std::get throws if the step holds another alternative, so Ended and Quiet must be ruled
      // out first. The flush lets a reader on a pipe see each event as it comes.
      out << describe_event(std::get<tolka::watch::WatchEvent>(*step)) << std::endl;
    }
  }
}

}  // namespace tolka_cli
