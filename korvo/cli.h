// korvo/cli.h — the korvo program's entry: reads the command line once, word by word, chooses
// exactly one run mode and runs it. All option parsing of the program lives here; the window, the
// ctl client and the probes receive already parsed values.
//   auto mode = korvo::cli::parse(words, korvo_client::discovery::active_session());
//   // words {"--session"}: error "--session needs a name"
#pragma once

#include <cstdio>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/connect_target.h"

namespace korvo::cli {

// The parse state, filled while the words are read.
struct CliOptions {
  std::optional<std::string> session;  // starts as the environment's active session
  std::optional<std::string> socket;   // an explicit client-socket path
  std::optional<std::string> pane;     // for --probe-uhp
  std::optional<std::string> channel;  // for --check-updates
  std::optional<std::string> feed_url;
  std::optional<std::string> probe_machine;
  bool probe = false;
  bool probe_workspaces = false;
  bool probe_menu = false;
  bool probe_uhp = false;
  bool probe_feed = false;
  bool check_updates = false;
  bool menubar = false;
};

// The run modes; each carries only what it needs.
namespace mode {
struct Window {
  korvo_client::ConnectTarget target;
};
struct MenuBar {
  korvo_client::ConnectTarget target;
};
struct Probe {
  korvo_client::ConnectTarget target;
  bool probe_workspaces = false;
  bool probe_menu = false;
};
struct ProbeUhp {
  korvo_client::ConnectTarget target;
  std::optional<std::string> pane;
};
struct ProbeFeed {
  korvo_client::ConnectTarget target;
};
struct ProbeMachine {
  std::string machine_id;
};
struct CheckUpdates {
  std::optional<std::string> channel;
  std::optional<std::string> feed_url;
};
struct TestSound {};
struct Ctl {
  std::vector<std::string> words;  // the words after "ctl", in order
};
// -h or --help: print the help and end with status 0, whatever else the command line holds.
struct Help {};
// --version: print "korvo <version>" and end with status 0, like the help.
struct Version {};
}  // namespace mode

using RunMode =
    std::variant<mode::Window, mode::MenuBar, mode::Probe, mode::ProbeUhp, mode::ProbeFeed,
                 mode::ProbeMachine, mode::CheckUpdates, mode::TestSound, mode::Ctl, mode::Help,
                 mode::Version>;

// Reads the words after the program name. Words match exactly and whole (no "--opt=value", no
// bundled short options); an option's value is the next word whatever it is; the first fault
// ends the parse with its message, e.g. "unrecognized argument: -help".
std::expected<RunMode, std::string> parse(std::span<const std::string> words,
                                          std::optional<std::string> active_session);

// The help text: the options block, then `ctl_usage`, then a line feed.
std::string help_text(std::string_view ctl_usage);

// A failed run: its message and the causes under it, outermost first.
struct Failure {
  std::vector<std::string> chain;
  // The messages joined by ": ", as printed after "korvo: ".
  std::string display() const;
};

// How the program runs its windows (or, with `menubar_only`, its menu-bar item): the GUI's start,
// which this library cannot link. It returns once the application has quit.
using GuiRun =
    std::function<std::expected<void, Failure>(const korvo_client::ConnectTarget& target,
                                               bool menubar_only)>;

// Chooses the mode from the process's arguments and runs it; `args[0]` is the program name.
// Returns the exit status: 0 on success (and for the help), else 1 after writing
// "korvo: <failure>\n" to `err`. The help goes to `out`. Without `gui` the window modes fail
// with "the window is not built into this program".
int entry(std::span<const std::string> args, std::FILE* out, std::FILE* err,
          const GuiRun& gui = {});

}  // namespace korvo::cli

namespace korvo {

// Parses `words` (the arguments after the program name, already checked to be UTF-8) and runs
// the chosen mode; the help is printed to `out` and counts as success.
std::expected<void, cli::Failure> main(std::span<const std::string> words, std::FILE* out,
                                       const cli::GuiRun& gui = {});

}  // namespace korvo
