// tools/tolka_store/tolka_store.cpp — the commands of `tolka-store`, each one store operation.
#include "tools/tolka_store/tolka_store.h"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/stores.h"

namespace tolka_store {
namespace {

namespace tolka = korvo_client::tolka;
namespace contacts = korvo_client::tolka::contacts;
namespace channels = korvo_client::tolka::channels;

using Args = std::span<const std::string_view>;
// The result as JSON text, or why the operation failed.
using Outcome = std::expected<std::string, std::string>;

// What a command works on. The folder is kept beside the two stores because `learn` needs this
// device's ID, which is looked up there.
struct Stores {
  std::filesystem::path tolka_dir;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<channels::Channels> channels;
};

// One row of the command table. `least` and `most` count the words after the command's name, and
// run() checks them before the call, so a handler may index its required arguments without a test
// of its own.
struct Command {
  std::string_view name;
  std::string_view arguments;  // for the usage text
  std::size_t least;
  std::size_t most;
  Outcome (*run)(Stores&, Args);
};

// The upper bound for commands that end in an open list.
constexpr std::size_t kAny = 1 << 16;

// Results are put together as JSON text by hand, so plain words must pass through here to become
// JSON strings.
std::string quoted(std::string_view text) {
  std::string out;
  tolka::write_string(out, text);
  return out;
}

std::string boolean(bool value) { return value ? "true" : "false"; }

std::vector<std::string> strings(Args args) { return {args.begin(), args.end()}; }

// Keeps an omitted argument apart from an empty one: without a third word `add` passes no ticket,
// with "" it passes an empty one.
std::optional<std::string> optional_arg(Args args, std::size_t index) {
  if (index >= args.size()) return std::nullopt;
  return std::string(args[index]);
}

// "ok", or the save's failure.
Outcome saved(const std::expected<void, korvo_client::IoError>& done) {
  if (!done) return std::unexpected(done.error().message());
  return quoted("ok");
}

// A record that is not there is a successful answer, printed as null with exit status 0, not a
// failure.
template <class T>
std::string record_or_null(const std::optional<T>& value) {
  return value ? tolka::write_text(*value) : "null";
}

// Without a default case, compiler warnings can point to an enumerator added later. The return
// after the switch covers values outside the list.
std::string_view pair_outcome(contacts::PairResult::Outcome outcome) {
  switch (outcome) {
    case contacts::PairResult::Outcome::Pending:
      return "pending";
    case contacts::PairResult::Outcome::Accepted:
      return "accepted";
    case contacts::PairResult::Outcome::Declined:
      return "declined";
  }
  return "";
}

// These words are printed as the command's result, so changing one changes the output that callers
// read.
std::string_view accepted_name(contacts::Accepted accepted) {
  switch (accepted) {
    case contacts::Accepted::Nothing:
      return "nothing";
    case contacts::Accepted::Agent:
      return "agent";
    case contacts::Accepted::Person:
      return "person";
  }
  return "";
}

std::string_view learned_name(channels::Learned learned) {
  switch (learned) {
    case channels::Learned::New:
      return "new";
    case channels::Learned::Known:
      return "known";
    case channels::Learned::Left:
      return "left";
  }
  return "";
}

// The shared answer of the commands that change a channel, such as {"exists":true}.
std::string exists(bool found) { return "{\"exists\":" + boolean(found) + "}"; }

// This table drives both the dispatch in run() and the usage text, which lists the commands in
// this order. The array size must follow the number of rows: a row too many does not compile, and
// a row too few leaves an empty command with a null function pointer. The lambdas capture nothing,
// which is what lets them convert to plain function pointers.
const std::array<Command, 20> kCommands = {{
    {"open", "", 0, 0, [](Stores&, Args) -> Outcome { return quoted("ok"); }},
    {"add", "ID NAME [TICKET]", 2, 3,
     [](Stores& s, Args a) { return saved(s.directory->add(a[0], a[1], optional_arg(a, 2))); }},
    {"pair", "ID LABEL [TICKET]", 2, 3,
     [](Stores& s, Args a) -> Outcome {
       // The two facts are printed together, as in {"outcome":"pending","new":true}.
       const auto result = s.directory->pair(a[0], a[1], optional_arg(a, 2));
       return "{\"outcome\":" + quoted(pair_outcome(result.outcome)) +
              ",\"new\":" + boolean(result.is_new) + "}";
     }},
    {"knock", "ID", 1, 1,
     [](Stores& s, Args a) -> Outcome {
       return "{\"new\":" + boolean(s.directory->knock(a[0])) + "}";
     }},
    {"accept", "ID", 1, 1,
     [](Stores& s, Args a) -> Outcome {
       auto accepted = s.directory->accept(a[0]);
       // Only an error fails the command; accepting with the outcome "nothing" still exits with 0.
       if (!accepted) return std::unexpected(accepted.error().message());
       return quoted(accepted_name(*accepted));
     }},
    {"dismiss", "ID", 1, 1, [](Stores& s, Args a) { return saved(s.directory->dismiss(a[0])); }},
    {"remove", "ID", 1, 1, [](Stores& s, Args a) { return saved(s.directory->remove(a[0])); }},
    {"rename", "ID NAME", 2, 2,
     [](Stores& s, Args a) -> Outcome {
       auto found = s.directory->rename(a[0], a[1]);
       // Two different negatives: an error exits with 1, while an ID that was not found exits with
       // 0 and prints {"found":false}.
       if (!found) return std::unexpected(found.error().message());
       return "{\"found\":" + boolean(*found) + "}";
     }},
    {"contact", "ID", 1, 1,
     [](Stores& s, Args a) -> Outcome { return record_or_null(s.directory->contact(a[0])); }},
    {"knows", "ID", 1, 1,
     [](Stores& s, Args a) -> Outcome { return boolean(s.directory->knows(a[0])); }},
    {"create", "NAME [MEMBER...]", 1, kAny,
     [](Stores& s, Args a) -> Outcome {
       // The words after the name are the members. With a name alone the subspan is empty and so
       // is the member list.
       auto made = s.channels->create(a[0], strings(a.subspan(1)));
       if (!made) return std::unexpected(made.error().message());
       return tolka::write_text(*made);
     }},
    {"invite", "CHANNEL MEMBER", 2, 2,
     [](Stores& s, Args a) -> Outcome { return exists(s.channels->invite(a[0], a[1])); }},
    {"remove-members", "CHANNEL ID...", 2, kAny,
     [](Stores& s, Args a) -> Outcome {
       return exists(s.channels->remove_members(a[0], strings(a.subspan(1))));
     }},
    {"learn", "CHANNEL NAME OWNER SENDER [MEMBER...]", 4, kAny,
     [](Stores& s, Args a) -> Outcome {
       // Learning a channel needs this device's own ID, so a failure to get it ends the command
       // before the channels are touched.
       auto self = tolka::node::device_id(s.tolka_dir);
       if (!self) return std::unexpected(self.error().message());
       // The order changes here: the command line gives OWNER then SENDER, but the call takes the
       // sender, a[3], before the owner, a[2]. Both are strings, so the compiler would not notice
       // a swap.
       return quoted(
           learned_name(s.channels->learn(a[0], a[1], strings(a.subspan(4)), *self, a[3], a[2])));
     }},
    {"rejoin", "CHANNEL", 1, 1,
     [](Stores& s, Args a) -> Outcome {
       s.channels->rejoin(a[0]);
       // Printed once the call has returned; the channels document that run() prints next shows
       // the effect.
       return quoted("ok");
     }},
    {"leave", "CHANNEL", 1, 1, [](Stores& s, Args a) { return saved(s.channels->remove(a[0])); }},
    {"restore", "CHANNEL ID...", 2, kAny,
     [](Stores& s, Args a) -> Outcome {
       s.channels->restore(a[0], strings(a.subspan(1)));
       return quoted("ok");
     }},
    {"set-agent", "CHANNEL AGENT attach|detach", 3, 3,
     [](Stores& s, Args a) -> Outcome {
       // The word count cannot catch a wrong third word, so it is checked here, before the store
       // is called. It counts as a failed operation with exit status 1, not as a usage error.
       if (a[2] != "attach" && a[2] != "detach") {
         return std::unexpected("set-agent takes attach or detach, not " + std::string(a[2]));
       }
       return exists(s.channels->set_agent(a[0], a[1], a[2] == "attach"));
     }},
    {"agents", "CHANNEL", 1, 1,
     [](Stores& s, Args a) -> Outcome {
       std::string out;
       // The record codec writes the list as a JSON array, which is already a complete result.
       tolka::Codec<std::vector<std::string>>::write(out, s.channels->agents(a[0]));
       return out;
     }},
    {"get", "CHANNEL", 1, 1,
     [](Stores& s, Args a) -> Outcome { return record_or_null(s.channels->get(a[0])); }},
}};

void usage(std::ostream& err) {
  // `device-id` is named by hand because run() handles it outside the table.
  err << "usage: tolka-store --home DIR COMMAND [ARG...]\ncommands:\n  device-id\n";
  for (const auto& c : kCommands) {
    err << "  " << c.name << (c.arguments.empty() ? "" : " ") << c.arguments << '\n';
  }
}

// The process's log events go to the error stream while a command runs.
class LogToStream {
 public:
  // Replaces the process-wide default logger and keeps the old one for the destructor. The sink
  // refers to `err`, so the stream must outlive this object; `true` makes it flush after each
  // message.
  explicit LogToStream(std::ostream& err) : previous_(spdlog::default_logger()) {
    auto logger = std::make_shared<spdlog::logger>(
        "tolka-store", std::make_shared<spdlog::sinks::ostream_sink_mt>(err, true));
    logger->set_pattern("%l: %v");
    spdlog::set_default_logger(std::move(logger));
  }
  // A copy would restore the old logger a second time, possibly while the original is still in
  // use.
  LogToStream(const LogToStream&) = delete;
  LogToStream& operator=(const LogToStream&) = delete;
  ~LogToStream() { spdlog::set_default_logger(previous_); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace

int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  // An empty DIR is refused because the paths built from it would then be relative to the current
  // directory.
  if (args.size() < 3 || args[0] != "--home" || args[1].empty()) {
    usage(err);
    return 2;
  }
  const std::filesystem::path home(args[1]);
  const std::string_view name = args[2];
  const Args rest = Args(args).subspan(3);
  // Installed before any store is opened, so that warnings logged while opening reach `err` as
  // well.
  LogToStream log(err);

  // Answered before the stores are opened, since the ID needs only the `tolka` folder. The output
  // is the bare ID, not a JSON result.
  if (name == "device-id") {
    if (!rest.empty()) {
      usage(err);
      return 2;
    }
    auto id = tolka::node::device_id(home / "tolka");
    if (!id) {
      err << "tolka-store: " << id.error().message() << '\n';
      return 1;
    }
    out << *id << '\n';
    return 0;
  }

  const Command* command = nullptr;
  for (const auto& c : kCommands) {
    if (c.name == name) command = &c;
  }
  // Checked before the stores are opened, so a mistyped command does not touch DIR's database.
  if (!command || rest.size() < command->least || rest.size() > command->most) {
    usage(err);
    return 2;
  }

  // Opened as the client opens them: all four stores on one database in DIR, with the legacy
  // folder DIR/tolka.
  tolka::Stores opened = tolka::open_stores(home);
  Stores stores{home / "tolka", std::move(opened.contacts), std::move(opened.channels)};

  auto result = command->run(stores, rest);
  if (!result) {
    err << "tolka-store: " << result.error() << '\n';
    return 1;
  }
  // Nothing is written to `out` until the operation has succeeded, so a failed command leaves it
  // empty. The two write_file() calls return the documents as text for this stream.
  out << "{\"result\":" << *result << "}\n"
      << contacts::write_file(stores.directory->document()) << '\n'
      << channels::write_file(stores.channels->document()) << '\n';
  return 0;
}

}  // namespace tolka_store
