// korvo_agent/command_line.h — the `korvo-agent` program: its grammar and usage text, the start-up
// steps of each command, what each prints, and the failure report ("Error: ..." with its causes).
//   return korvo_agent::run_main(std::vector<std::string>(argv + 1, argv + argc));
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_agent/gateway.h"

namespace korvo_agent {

inline constexpr std::string_view kDefaultListen = "127.0.0.1:7878";
// The service log is emptied at start-up once it has grown past this.
inline constexpr std::uintmax_t kMaxServiceLog = 1'000'000;

// A failure as the program reports it: a message and the chain of its causes.
struct Report {
  std::string message;
  std::vector<std::string> causes;

  // "Error: <message>", then "\n\nCaused by:\n    <cause>" (several causes numbered
  // "    0: ..."), and a final line feed.
  std::string render() const;
  friend bool operator==(const Report&, const Report&) = default;
};

enum class Command { Serve, Descriptor, Service };
enum class ServiceAction { Install, Uninstall, Restart, Status };

struct CommandLine {
  std::optional<Command> command;
  std::optional<ServiceAction> action;
  std::string listen = std::string(kDefaultListen);
  bool p2p = false;
  std::vector<std::string> relays;
  std::vector<std::string> allow;
  std::optional<std::filesystem::path> identity;
  std::optional<std::filesystem::path> binary;
  bool service = false;
  AccessOptions access;

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// What the words asked for: the usage text, or a command line to run.
struct ShowUsage {};
using Parsed = std::variant<ShowUsage, CommandLine>;

// The usage text, without a final line feed.
const std::string& usage();

// Reads the words (without the program name). The first failure ends the reading.
std::expected<Parsed, Report> parse(std::span<const std::string> words);

// The next word as the value of `option`; "<option> needs a value" when there is none.
std::expected<std::string, Report> option_value(std::span<const std::string> words,
                                                std::size_t& index, std::string_view option);

// The client's configuration directory / "agent" / "identity.key".
std::filesystem::path default_identity_path();

// Empties the log when it is larger than kMaxServiceLog; every failure is ignored.
void trim_service_log(const std::filesystem::path& log);

// The whole program: parses, runs, prints; returns the exit status (0 or 1).
int run_main(std::span<const std::string> words);

}  // namespace korvo_agent
