// korvo_agent/command_line.cpp — parsing the words, the usage text, and running each command.
#include "korvo_agent/command_line.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "korvo_agent/p2p_serve.h"
#include "korvo_agent/proxy.h"
#include "korvo_agent/service.h"
#include "korvo_client/agent_service.h"
#include "korvo_client/discovery.h"
#include "korvo_client/overloaded.h"

namespace korvo_agent {
namespace {

namespace fs = std::filesystem;

// The message comes first, then an empty line and the usage text. The final line feed is left to
// Report::render.
Report with_usage(std::string message) {
  return Report{fmt::format("{}\n\n{}", message, usage()), {}};
}

// The failure texts of an unsigned 32-bit decimal read, as people know them from the tools.
std::expected<std::uint32_t, std::string> parse_u32(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse integer from empty string");
  std::string_view digits = text;
  // std::from_chars takes no plus sign, so one is removed here. A lone "+" leaves nothing and is
  // an invalid digit, not an empty string, and "++3" still fails in the loop below.
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::unexpected("invalid digit found in string");
  // std::from_chars stops quietly at the first foreign character, so "1e3" would read as 1.
  // Checking each character first turns it into a failure.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Only digits are left by now, so this is purely a matter of size: 4294967295 passes and
  // 4294967296 ends here.
  if (ec == std::errc::result_out_of_range) {
    return std::unexpected("number too large to fit in target type");
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return std::unexpected("invalid digit found in string");
  }
  return value;
}

// A path given with --binary is taken as it is, without looking whether it exists; discovery is
// only tried when there is none.
std::expected<fs::path, Report> settle_binary(const CommandLine& line) {
  if (line.binary) return *line.binary;
  if (auto found = korvo_client::discovery::dasko_binary()) return *found;
  return std::unexpected(Report{"could not find the `dasko` binary; pass --binary", {}});
}

void print_descriptor(const Descriptor& d) {
  std::string scopes;
  for (const auto& scope : d.scopes) {
    // The separator goes before every scope but the first, so an empty list leaves the line with
    // its heading alone.
    if (!scopes.empty()) scopes += ", ";
    scopes += scope;
  }
  std::string expires = "unknown";
  // A known time wins over "on close", and "unknown" remains when the descriptor says neither.
  if (d.expires_at) {
    expires = fmt::format("unix {}", *d.expires_at);
  } else if (d.expires_on_close) {
    expires = "on close";
  }
  fmt::print("address:   {}\nmode:      {}\nscopes:    {}\nexpires:   {}\n", d.address,
             d.mode.value_or("read_only"), scopes, expires);
  // On a pipe the text would otherwise sit in the buffer until run_main flushes it, which is after
  // run_descriptor has let go of the gateway.
  std::fflush(stdout);
}

// The gateway is a local object, so it lasts just long enough to be described and its process is
// gone when the command ends.
std::expected<void, Report> run_descriptor(const CommandLine& line, const fs::path& binary) {
  auto gateway = Gateway::start(binary, line.access);
  if (!gateway) return std::unexpected(Report{gateway.error().message(), {}});
  print_descriptor(gateway->descriptor());
  return {};
}

// Starts the gateway, binds the listener and then serves until that fails, so there is no
// successful return. The gateway stays a local for the whole time because the forwarding needs it
// alive; every return drops it.
std::expected<void, Report> run_forward(const CommandLine& line, const fs::path& binary) {
  auto gateway = Gateway::start(binary, line.access);
  if (!gateway) return std::unexpected(Report{gateway.error().message(), {}});
  const std::string target = gateway->descriptor().address;
  const std::string mode = gateway->descriptor().mode.value_or("read_only");
  auto listener = proxy::bind_listener(line.listen);
  if (!listener) {
    return std::unexpected(
        Report{fmt::format("could not bind {}", line.listen), {listener.error().message()}});
  }
  // Printed only once the listener is bound, so whoever waits for this line can connect right
  // away. It goes to standard error and leaves standard output empty.
  fmt::print(stderr, "korvo-agent: forwarding {} -> {} ({})\n", line.listen, target, mode);
  const auto failed = proxy::serve(std::move(*listener), target);
  return std::unexpected(Report{failed.message(), {}});
}

// An older agent's key and device list, moved from the daemon's home into ~/.korvo/agent.
std::expected<void, Report> adopt_old_state() {
  if (auto adopted = korvo_client::agent_service::adopt_legacy_state(); !adopted) {
    return std::unexpected(Report{"could not move the old agent state into ~/.korvo",
                                  {adopted.error().message()}});
  }
  return {};
}

std::expected<void, Report> run_p2p(const CommandLine& line, const fs::path& binary) {
  p2p::ServeConfig config;
  // A key named on the command line is used where it is, and no old state is moved for it.
  if (line.identity) {
    config.identity = *line.identity;
  } else {
    // The default key lives in ~/.korvo: an older agent's key moves there first, so that the
    // devices paired with it still know this agent.
    if (auto adopted = adopt_old_state(); !adopted) return adopted;
    config.identity = default_identity_path();
  }
  // The log is looked for beside the key: with /a/identity.key it is /a/agent.log. The path is
  // copied first, so that config.identity keeps its own file name.
  if (line.service) trim_service_log(fs::path(config.identity).replace_filename("agent.log"));
  config.access = line.access;
  // Must follow the copy of the access options: --machines has no effect on a peer-to-peer run.
  config.access.machines = false;
  // Authority has no end unless a lifetime was asked for: no --ttl gives true, --ttl 60 alone
  // gives false, and --ttl 60 with --no-expiry gives true again.
  config.access.no_expiry = line.access.no_expiry || !line.access.ttl;
  auto relays = p2p::RelayConfig::load(korvo_client::discovery::korvo_config_dir(), line.relays);
  // A relay that cannot be used stops the command here, before p2p::serve is called.
  if (!relays) return std::unexpected(Report{relays.error().message(), {}});
  config.relays = std::move(*relays);
  config.allow = line.allow;
  config.binary = binary;
  config.service = line.service;
  auto served = p2p::serve(std::move(config));
  if (!served) return std::unexpected(Report{served.error().message(), {}});
  return {};
}

std::expected<void, Report> run_service(const CommandLine& line) {
  if (!line.action) {
    return std::unexpected(with_usage("service needs install, uninstall, restart, or status"));
  }
  const auto service_failure = [](const Error& e) { return Report{e.message(), {}}; };
  switch (*line.action) {
    case ServiceAction::Install: {
      std::error_code ec;
      // The link gives the full path of the running program, whatever name or directory it was
      // started from, and the unit needs such a path.
      const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
      if (ec) {
        return std::unexpected(Report{"could not find this binary's path",
                                      {korvo_client::IoError::from_errno(ec.value()).message()}});
      }
      // Before the unit is written: the service must start with the key it had.
      if (auto adopted = adopt_old_state(); !adopted) return adopted;
      service::InstallOptions options;
      options.exe = exe;
      // The same place where run_p2p looks for the log when it uses the default key. If the two
      // paths differ, the service's log is no longer trimmed at start-up.
      options.log = default_identity_path().replace_filename("agent.log");
      options.session = line.access.session;
      // Unlike in settle_binary, finding no binary is not a failure here: the option just stays
      // empty.
      options.dasko_bin = line.binary ? line.binary : korvo_client::discovery::dasko_binary();
      // A user service does not inherit the variables of the shell that installed it, so the value
      // is handed over for the unit. An empty variable counts as unset.
      if (const char* home = std::getenv("DASKO_HOME"); home && *home) options.dasko_home = home;
      auto already = service::install(options);
      if (!already) return std::unexpected(service_failure(already.error()));
      // The result is true when there was nothing left to do, and both outcomes are a success with
      // status 0.
      fmt::print("{}\n", *already ? "already installed and running" : "installed and started");
      return {};
    }
    case ServiceAction::Uninstall: {
      auto done = service::uninstall();
      if (!done) return std::unexpected(service_failure(done.error()));
      fmt::print("removed\n");
      return {};
    }
    case ServiceAction::Restart: {
      auto done = service::restart();
      if (!done) return std::unexpected(service_failure(done.error()));
      fmt::print("restarted\n");
      return {};
    }
    // Every state is an answer and not a failure, so "not installed" and "unsupported" also end
    // with status 0.
    case ServiceAction::Status:
      fmt::print("{}\n", service::to_string(service::state()));
      return {};
  }
  return {};
}

// The order of the checks decides which failure is seen. Service commands come first because they
// work without a binary. After that a missing binary outranks a missing subcommand: no words at
// all give "could not find the `dasko` binary" on a machine without one, and "no subcommand given"
// appears only once a binary is settled.
std::expected<void, Report> run(const CommandLine& line) {
  if (line.command == Command::Service) return run_service(line);
  auto binary = settle_binary(line);
  if (!binary) return std::unexpected(binary.error());
  if (!line.command) return std::unexpected(with_usage("no subcommand given"));
  if (*line.command == Command::Descriptor) return run_descriptor(line, *binary);
  // Only serve is left at this point, and --p2p picks which of its two forms runs.
  if (line.p2p) return run_p2p(line, *binary);
  return run_forward(line, *binary);
}

}  // namespace

std::string Report::render() const {
  std::string out = fmt::format("Error: {}\n", message);
  if (causes.size() == 1) {
    out += fmt::format("\nCaused by:\n    {}\n", causes.front());
  } else if (!causes.empty()) {
    out += "\nCaused by:\n";
    // Numbers are set right in five columns, so the colons stay in line: "    0:" and "   10:".
    for (std::size_t i = 0; i < causes.size(); ++i) out += fmt::format("{:>5}: {}\n", i, causes[i]);
  }
  return out;
}

const std::string& usage() {
  // The text is put together on the first call and kept until the program ends, so the returned
  // reference stays valid.
  static const std::string text = [] {
    struct Option {
      std::string_view name;
      std::string_view help;
      std::string_view more;  // the second line, when there is one
    };
    const Option options[] = {
        {"--listen ADDR", "the TCP forward address, default 127.0.0.1:7878, ignored with --p2p",
         ""},
        {"--p2p", "serve over the peer-to-peer QUIC endpoint and print an enrollment ticket", ""},
        {"--relay URL", "use this relay instead of the default public relays; repeatable;",
         "overrides relay.url in ~/.korvo/settings.json (with --p2p)"},
        {"--allow ID", "allow only this device endpoint id; repeatable (with --p2p)", ""},
        {"--identity PATH", "path to the persistent peer-to-peer identity key",
         "(default ~/.korvo/agent/identity.key)"},
        {"--control", "advertise the bounded control surface", ""},
        {"--machines", "advertise the owner-local machine catalog", ""},
        {"--session NAME", "target a named Dasko session", ""},
        {"--ttl SECONDS", "bound the gateway's authority lifetime (1..=86400)", ""},
        {"--no-expiry", "keep authority until this process exits", ""},
        {"--service", "run as the background service: keep the gateway alive,",
         "and never write enrollment codes to the log"},
        {"--binary PATH", "path to the dasko binary (default: discovered)", ""},
    };
    std::string out =
        "korvo-agent - expose a local Dasko session to remote UHP clients\n"
        "\n"
        "USAGE:\n"
        "    korvo-agent serve [--p2p] [--listen ADDR] [--control] [--machines] [--session NAME]\n"
        "    korvo-agent descriptor [--control] [--machines] [--session NAME]\n"
        "    korvo-agent service install [--session NAME] [--binary PATH]\n"
        "    korvo-agent service uninstall\n"
        "    korvo-agent service restart\n"
        "    korvo-agent service status\n"
        "\n"
        "OPTIONS:";
    for (const Option& o : options) {
      // Four spaces and a name column of 18 make 22, the same width that pads the second line
      // below. A name of 18 characters or more would run into its help text.
      out += fmt::format("\n    {:<18}{}", o.name, o.help);
      if (!o.more.empty()) out += fmt::format("\n{:22}{}", "", o.more);
    }
    return out;
  }();
  return text;
}

std::expected<std::string, Report> option_value(std::span<const std::string> words,
                                                std::size_t& index, std::string_view option) {
  if (index + 1 >= words.size()) {
    return std::unexpected(Report{fmt::format("{} needs a value", option), {}});
  }
  // Moves the caller's index onto the value, so that the loop in parse steps past it. The value is
  // not looked at: in "--session --control" the second word becomes the session name.
  return words[++index];
}

std::expected<Parsed, Report> parse(std::span<const std::string> words) {
  CommandLine line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const auto refuse = [&] { return with_usage(fmt::format("unknown argument `{}`", word)); };
    // Ends the reading at once and drops what was read so far. Words after it are not checked,
    // while an unknown word before it fails first.
    if (word == "help" || word == "-h" || word == "--help") return ShowUsage{};
    if (word == "serve" || word == "descriptor" || word == "service") {
      // One command per line, even when the same word is repeated.
      if (line.command) return std::unexpected(refuse());
      line.command = word == "serve"        ? Command::Serve
                     : word == "descriptor" ? Command::Descriptor
                                            : Command::Service;
      continue;
    }
    if (word == "install" || word == "uninstall" || word == "restart" || word == "status") {
      // An action has to come after the word service, and only once: "install service" is refused
      // at its first word, because no command is set yet.
      if (line.command != Command::Service || line.action) return std::unexpected(refuse());
      line.action = word == "install"     ? ServiceAction::Install
                    : word == "uninstall" ? ServiceAction::Uninstall
                    : word == "restart"   ? ServiceAction::Restart
                                          : ServiceAction::Status;
      continue;
    }
    if (word == "--control") {
      line.access.control = true;
    } else if (word == "--machines") {
      line.access.machines = true;
    } else if (word == "--no-expiry") {
      line.access.no_expiry = true;
    } else if (word == "--service") {
      line.service = true;
    } else if (word == "--p2p") {
      line.p2p = true;
    } else if (word == "--session" || word == "--relay" || word == "--allow" ||
               word == "--listen" || word == "--binary" || word == "--identity" ||
               word == "--ttl") {
      auto value = option_value(words, i, word);
      if (!value) return std::unexpected(value.error());
      if (word == "--session") {
        line.access.session = *value;
      } else if (word == "--relay") {
        line.relays.push_back(*value);
      } else if (word == "--allow") {
        line.allow.push_back(*value);
      } else if (word == "--listen") {
        // A repeated option with a single value keeps the last one, whereas --relay and --allow
        // collect all of theirs in order.
        line.listen = *value;
      } else if (word == "--binary") {
        line.binary = fs::path(*value);
      } else if (word == "--identity") {
        line.identity = fs::path(*value);
      } else {
        // The only option left in this chain is --ttl. A new option with a value needs a branch of
        // its own above, or its value would be read as a lifetime.
        auto ttl = parse_u32(*value);
        if (!ttl) return std::unexpected(Report{"--ttl must be an integer", {ttl.error()}});
        line.access.ttl = *ttl;
      }
    } else {
      return std::unexpected(refuse());
    }
  }
  return line;
}

fs::path default_identity_path() {
  return korvo_client::discovery::korvo_config_dir() / "agent" / "identity.key";
}

void trim_service_log(const fs::path& log) {
  std::error_code ec;
  const auto size = fs::file_size(log, ec);
  // The error is tested first, because the size means nothing after a failure. A log of exactly
  // 1'000'000 bytes is kept.
  if (ec || size <= kMaxServiceLog) return;
  // Emptied in place and not deleted: the service's output is opened for appending, and it goes on
  // at the new end of the same file. The error code keeps a failure from throwing.
  fs::resize_file(log, 0, ec);
}

int run_main(std::span<const std::string> words) {
  auto parsed = parse(words);
  if (!parsed) {
    // A rendered report brings its own final line feed, while the usage text printed below needs
    // one added.
    std::fputs(parsed.error().render().c_str(), stderr);
    return 1;
  }
  if (std::holds_alternative<ShowUsage>(*parsed)) {
    fmt::print("{}\n", usage());
    return 0;
  }
  auto done = run(std::get<CommandLine>(*parsed));
  // Standard output is emptied before the report is written, so the two keep their order when they
  // go to the same place.
  std::fflush(stdout);
  if (!done) {
    std::fputs(done.error().render().c_str(), stderr);
    return 1;
  }
  return 0;
}

}  // namespace korvo_agent
