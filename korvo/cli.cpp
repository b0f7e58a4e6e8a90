// korvo/cli.cpp — the command line's parse, the help text and the hand-over to each mode.
#include "korvo/cli.h"

#include <fmt/format.h>

#include "korvo/ctl/client.h"
#include "korvo/ctl/command_line.h"
#include "korvo/logging.h"
#include "korvo/probe.h"
#include "korvo/release_check.h"
#include "korvo/test_sound.h"
#include "korvo_client/discovery.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/version.h"
#include "korvo_protocol/utf8.h"

namespace korvo::cli {
namespace {

constexpr std::string_view kHelpBlock =
    "korvo — native desktop client for a Dasko daemon\n"
    "\n"
    "USAGE:\n"
    "    korvo [--session NAME | --socket PATH] [--probe]\n"
    "    korvo ctl COMMAND\n"
    "\n"
    "OPTIONS:\n"
    "    --session NAME   Attach to a named Dasko session\n"
    "    --socket PATH    Attach to an explicit client-socket path\n"
    "    --menubar        Run only the menu bar item (macOS); a quit leaves this behind\n"
    "    --probe          Connect once and print the first frame\n"
    "    --probe-workspaces  Probe while claiming the workspaces dock\n"
    "    --probe-menu     Probe, then open the daemon's Menu by click\n"
    "    --probe-uhp      Stream one pane via UHP and print the screen\n"
    "    --probe-feed     Run the event-driven feed briefly and print it\n"
    "    --probe-machine ID  Attach to a saved machine over SSH and print it\n"
    "    --check-updates  Check the OTA release source and print it\n"
    "    --channel NAME   Channel for --check-updates (stable or preview)\n"
    "    --feed-url URL   Static release manifest for --check-updates\n"
    "    --pane ID        Pane to observe with --probe-uhp\n"
    "    --test-sound     Play every notification cue and exit\n"
    "    --version        Print the version\n"
    "    -h, --help       Print this help\n"
    "\n"
    "CTL (drives the running window):\n";

// The ctl command line's usage text, appended to the help.
const std::string_view kCtlUsage = ctl::kUsage;

korvo_client::ConnectTarget target_of(const CliOptions& o) {
  korvo_client::ConnectTarget target;
  target.session = o.session;
  if (o.socket) target.socket = std::filesystem::path(*o.socket);
  return target;
}

// The mode chosen once every word has been read; the first rule that applies wins.
std::expected<RunMode, std::string> choose_mode(CliOptions o) {
  if (o.check_updates) return mode::CheckUpdates{std::move(o.channel), std::move(o.feed_url)};
  if (o.channel || o.feed_url) {
    return std::unexpected(
        std::string("--channel and --feed-url apply to --check-updates; for the window, set "
                    "KORVO_UPDATE_CHANNEL / KORVO_UPDATE_FEED_URL instead"));
  }
  if (o.probe_machine) return mode::ProbeMachine{std::move(*o.probe_machine)};
  if (o.probe_uhp) return mode::ProbeUhp{target_of(o), std::move(o.pane)};
  if (o.probe_feed) return mode::ProbeFeed{target_of(o)};
  if (o.probe) return mode::Probe{target_of(o), o.probe_workspaces, o.probe_menu};
  if (o.menubar) return mode::MenuBar{target_of(o)};
  return mode::Window{target_of(o)};
}

Failure not_built(std::string what) {
  return Failure{{std::move(what) + " is not built into this program"}};
}

}  // namespace

std::expected<RunMode, std::string> parse(std::span<const std::string> words,
                                          std::optional<std::string> active_session) {
  if (!words.empty() && words.front() == "ctl") {
    return mode::Ctl{std::vector<std::string>(words.begin() + 1, words.end())};
  }
  CliOptions o;
  o.session = std::move(active_session);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The option's value is the next word, even one that looks like an option.
    const auto value = [&](std::string_view missing) -> std::expected<std::string, std::string> {
      if (i + 1 >= words.size()) return std::unexpected(std::string(missing));
      return words[++i];
    };
    const auto take = [&](std::optional<std::string>& slot,
                          std::string_view missing) -> std::expected<void, std::string> {
      auto v = value(missing);
      if (!v) return std::unexpected(v.error());
      slot = std::move(*v);
      return {};
    };
    std::expected<void, std::string> step;
    if (word == "-h" || word == "--help") {
      return mode::Help{};
    } else if (word == "--version") {
      return mode::Version{};
    } else if (word == "--session") {
      step = take(o.session, "--session needs a name");
      if (step) {
        if (o.session == "default") o.session.reset();
        o.socket.reset();
      }
    } else if (word == "--socket") {
      step = take(o.socket, "--socket needs a path");
      if (step) o.session.reset();
    } else if (word == "--menubar") {
      o.menubar = true;
    } else if (word == "--probe") {
      o.probe = true;
    } else if (word == "--probe-workspaces") {
      o.probe_workspaces = o.probe = true;
    } else if (word == "--probe-menu") {
      o.probe_menu = o.probe_workspaces = o.probe = true;
    } else if (word == "--probe-uhp") {
      o.probe_uhp = true;
    } else if (word == "--probe-feed") {
      o.probe_feed = true;
    } else if (word == "--probe-machine") {
      step = take(o.probe_machine, "--probe-machine needs an id");
    } else if (word == "--check-updates") {
      o.check_updates = true;
    } else if (word == "--channel") {
      step = take(o.channel, "--channel needs a name");
    } else if (word == "--feed-url") {
      step = take(o.feed_url, "--feed-url needs a URL");
    } else if (word == "--pane") {
      step = take(o.pane, "--pane needs an id");
    } else if (word == "--test-sound") {
      return mode::TestSound{};
    } else {
      return std::unexpected(fmt::format("unrecognized argument: {}", word));
    }
    if (!step) return std::unexpected(step.error());
  }
  return choose_mode(std::move(o));
}

std::string help_text(std::string_view ctl_usage) {
  std::string text(kHelpBlock);
  text.append(ctl_usage);
  text.push_back('\n');
  return text;
}

std::string Failure::display() const {
  std::string out;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) out.append(": ");
    out.append(chain[i]);
  }
  return out;
}

int entry(std::span<const std::string> args, std::FILE* out, std::FILE* err, const GuiRun& gui) {
  std::vector<std::string> words;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // Refused before any mode runs: a mode would otherwise pass broken text on to a peer.
    if (!korvo_protocol::is_valid_utf8(args[i])) {
      std::fprintf(err, "korvo: argument %zu is not valid UTF-8\n", i);
      return 1;
    }
    words.push_back(args[i]);
  }
  auto ran = korvo::main(words, out, gui);
  std::fflush(out);
  if (!ran) {
    std::fprintf(err, "korvo: %s\n", ran.error().display().c_str());
    return 1;
  }
  return 0;
}

}  // namespace korvo::cli

namespace korvo {

std::expected<void, cli::Failure> main(std::span<const std::string> words, std::FILE* out,
                                       const cli::GuiRun& gui) {
  namespace mode = cli::mode;
  auto chosen = cli::parse(words, korvo_client::discovery::active_session());
  if (!chosen) return std::unexpected(cli::Failure{{std::move(chosen.error())}});
  return std::visit(korvo_client::Overloaded{
                        [out](const mode::Help&) -> std::expected<void, cli::Failure> {
                          const std::string text = cli::help_text(cli::kCtlUsage);
                          std::fwrite(text.data(), 1, text.size(), out);
                          return {};
                        },
                        [out](const mode::Version&) -> std::expected<void, cli::Failure> {
                          fmt::print(out, "korvo {}\n", korvo_client::kClientVersion);
                          return {};
                        },
                        [&gui](const mode::Window& m) -> std::expected<void, cli::Failure> {
                          logging::init(korvo_client::discovery::korvo_config_dir());
                          if (!gui) return std::unexpected(cli::not_built("the window"));
                          return gui(m.target, false);
                        },
                        [&gui](const mode::MenuBar& m) -> std::expected<void, cli::Failure> {
                          logging::init(korvo_client::discovery::korvo_config_dir());
                          if (!gui) return std::unexpected(cli::not_built("the menu bar item"));
                          return gui(m.target, true);
                        },
                        [out](const mode::Probe& m) -> std::expected<void, cli::Failure> {
                          probe::drop_library_log();
                          return probe::run_probe(m.target, m.probe_workspaces, m.probe_menu, out);
                        },
                        [out](const mode::ProbeUhp& m) -> std::expected<void, cli::Failure> {
                          probe::drop_library_log();
                          return probe::run_probe_uhp(m.target, m.pane, out);
                        },
                        [out](const mode::ProbeFeed& m) -> std::expected<void, cli::Failure> {
                          probe::drop_library_log();
                          return probe::run_probe_feed(m.target, out);
                        },
                        [out](const mode::ProbeMachine& m) -> std::expected<void, cli::Failure> {
                          probe::drop_library_log();
                          return probe::run_probe_machine(m.machine_id, out);
                        },
                        [out](const mode::CheckUpdates& m) -> std::expected<void, cli::Failure> {
                          return release_check::run(m.channel, m.feed_url, out);
                        },
                        [out](const mode::TestSound&) -> std::expected<void, cli::Failure> {
                          test_sound::run(out);
                          return {};
                        },
                        [out](const mode::Ctl& m) -> std::expected<void, cli::Failure> {
                          return ctl::run(m.words, out);
                        },
                    },
                    *chosen);
}

}  // namespace korvo
