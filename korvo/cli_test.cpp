#include "korvo/cli.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/ctl/command_line.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/version.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::cli {
namespace {

std::string opt(const std::optional<std::string>& v) { return v ? *v : "-"; }

std::string target(const korvo_client::ConnectTarget& t) {
  return fmt::format("session={} socket={}", opt(t.session), t.socket ? t.socket->string() : "-");
}

// A mode as one line, so that a table can say what each command line chooses.
std::string show(const RunMode& mode) {
  return std::visit(
      korvo_client::Overloaded{
          [](const mode::Window& m) { return "Window " + target(m.target); },
          [](const mode::MenuBar& m) { return "MenuBar " + target(m.target); },
          [](const mode::Probe& m) {
            return fmt::format("Probe {} workspaces={} menu={}", target(m.target),
                               m.probe_workspaces, m.probe_menu);
          },
          [](const mode::ProbeUhp& m) {
            return fmt::format("ProbeUhp {} pane={}", target(m.target), opt(m.pane));
          },
          [](const mode::ProbeFeed& m) { return "ProbeFeed " + target(m.target); },
          [](const mode::ProbeMachine& m) { return "ProbeMachine " + m.machine_id; },
          [](const mode::CheckUpdates& m) {
            return fmt::format("CheckUpdates channel={} feed={}", opt(m.channel), opt(m.feed_url));
          },
          [](const mode::TestSound&) { return std::string("TestSound"); },
          [](const mode::Ctl& m) { return fmt::format("Ctl [{}]", fmt::join(m.words, ",")); },
          [](const mode::Help&) { return std::string("Help"); },
          [](const mode::Version&) { return std::string("Version"); },
      },
      mode);
}

std::string parse_shown(std::vector<std::string> words, std::optional<std::string> active) {
  auto mode = parse(words, std::move(active));
  return mode ? show(*mode) : "error: " + mode.error();
}

TEST(Parse, ChoosesOneModeWordByWord) {
  const struct {
    std::vector<std::string> words;
    std::optional<std::string> active;
    std::string_view chosen;
  } kCases[] = {
      {{}, std::nullopt, "Window session=- socket=-"},
      {{}, "work", "Window session=work socket=-"},
      {{"ctl"}, std::nullopt, "Ctl []"},
      {{"ctl", "--help", "tabs"}, std::nullopt, "Ctl [--help,tabs]"},
      {{"--probe", "ctl"}, std::nullopt, "error: unrecognized argument: ctl"},
      {{"--session", "default"}, "other", "Window session=- socket=-"},
      {{"--socket", "/tmp/x.sock", "--session", "work"},
       std::nullopt,
       "Window session=work socket=-"},
      {{"--session", "work", "--socket", "/tmp/x.sock"},
       std::nullopt,
       "Window session=- socket=/tmp/x.sock"},
      {{"--socket", "/tmp/x.sock"}, "work", "Window session=- socket=/tmp/x.sock"},
      {{"--session", "--probe"}, std::nullopt, "Window session=--probe socket=-"},
      {{"--session", "a", "--session", "b"}, std::nullopt, "Window session=b socket=-"},
      {{"--menubar"}, std::nullopt, "MenuBar session=- socket=-"},
      {{"--menubar", "--probe"},
       std::nullopt,
       "Probe session=- socket=- workspaces=false menu=false"},
      {{"--probe-menu"}, std::nullopt, "Probe session=- socket=- workspaces=true menu=true"},
      {{"--probe-workspaces"}, std::nullopt, "Probe session=- socket=- workspaces=true menu=false"},
      {{"--probe-uhp", "--probe", "--pane", "p1"},
       std::nullopt,
       "ProbeUhp session=- socket=- pane=p1"},
      {{"--probe-feed", "--probe"}, std::nullopt, "ProbeFeed session=- socket=-"},
      {{"--probe-uhp", "--probe-machine", "m1"}, std::nullopt, "ProbeMachine m1"},
      {{"--check-updates", "--probe-machine", "m1"}, std::nullopt, "CheckUpdates channel=- feed=-"},
      {{"--channel", "preview", "--check-updates", "--feed-url", "https://x/m.json"},
       std::nullopt,
       "CheckUpdates channel=preview feed=https://x/m.json"},
      {{"--pane", "p1"}, std::nullopt, "Window session=- socket=-"},
      {{"--test-sound", "--bogus"}, std::nullopt, "TestSound"},
      {{"--bogus", "--test-sound"}, std::nullopt, "error: unrecognized argument: --bogus"},
      {{"--help", "--bogus"}, std::nullopt, "Help"},
      {{"--bogus", "--help"}, std::nullopt, "error: unrecognized argument: --bogus"},
      {{"-h"}, std::nullopt, "Help"},
      {{"--version", "--bogus"}, std::nullopt, "Version"},
      {{"--probe", "--version"}, std::nullopt, "Version"},
      {{"--bogus", "--version"}, std::nullopt, "error: unrecognized argument: --bogus"},
      {{"-V"}, std::nullopt, "error: unrecognized argument: -V"},
      {{"-help"}, std::nullopt, "error: unrecognized argument: -help"},
      {{"--HELP"}, std::nullopt, "error: unrecognized argument: --HELP"},
      {{"--session=work"}, std::nullopt, "error: unrecognized argument: --session=work"},
      {{"--channel", "preview"},
       std::nullopt,
       "error: --channel and --feed-url apply to --check-updates; for the window, set "
       "KORVO_UPDATE_CHANNEL / KORVO_UPDATE_FEED_URL instead"},
      {{"--feed-url", "u", "--probe"},
       std::nullopt,
       "error: --channel and --feed-url apply to --check-updates; for the window, set "
       "KORVO_UPDATE_CHANNEL / KORVO_UPDATE_FEED_URL instead"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.words, " ")));
    EXPECT_EQ(parse_shown(c.words, c.active), c.chosen);
  }
}

TEST(Parse, AnOptionAsTheLastWordNamesWhatItNeeds) {
  const struct {
    std::string_view option;
    std::string_view error;
  } kCases[] = {
      {"--session", "--session needs a name"},  {"--socket", "--socket needs a path"},
      {"--pane", "--pane needs an id"},         {"--channel", "--channel needs a name"},
      {"--feed-url", "--feed-url needs a URL"}, {"--probe-machine", "--probe-machine needs an id"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(parse_shown({"--probe", std::string(c.option)}, std::nullopt),
              fmt::format("error: {}", c.error));
  }
}

TEST(Parse, ChannelErrorIsTheWholeSentence) {
  auto mode = parse(std::vector<std::string>{"--channel", "preview"}, std::nullopt);
  ASSERT_FALSE(mode.has_value());
  EXPECT_EQ(mode.error().size(), 123u);
}

// What the program printed and how it ended.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

Outcome run_entry(std::vector<std::string> args) {
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  std::size_t out_len = 0;
  std::size_t err_len = 0;
  std::FILE* out = ::open_memstream(&out_buf, &out_len);
  std::FILE* err = ::open_memstream(&err_buf, &err_len);
  args.insert(args.begin(), "korvo");
  Outcome run;
  run.status = entry(args, out, err);
  std::fclose(out);
  std::fclose(err);
  run.out.assign(out_buf, out_len);
  run.err.assign(err_buf, err_len);
  std::free(out_buf);
  std::free(err_buf);
  return run;
}

TEST(Entry, HelpPrintsTheBlockAndSucceeds) {
  const Outcome run = run_entry({"--help", "--bogus"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("korvo — native desktop client for a Dasko daemon\n\nUSAGE:\n"));
  EXPECT_NE(
      run.out.find("\n    --probe-machine ID  Attach to a saved machine over SSH and print it\n"),
      std::string::npos);
  EXPECT_NE(run.out.find("    -h, --help       Print this help\n\nCTL (drives the running "
                         "window):\nUSAGE:\n    korvo ctl ping\n"),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\n    korvo ctl browser back|forward|reload\n"));
  EXPECT_EQ(run.out, help_text(ctl::kUsage));
}

TEST(Entry, VersionPrintsTheClientVersionAndSucceeds) {
  const Outcome run = run_entry({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, fmt::format("korvo {}\n", korvo_client::kClientVersion));
}

TEST(Entry, FailuresArePrintedAfterThePrefix) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } kCases[] = {
      {{"--session"}, "korvo: --session needs a name\n"},
      {{"--bogus", "--test-sound"}, "korvo: unrecognized argument: --bogus\n"},
      {{"--check-updates", "--feed-url"}, "korvo: --feed-url needs a URL\n"},
      {{"ctl", "ping", "extra"},
       fmt::format("korvo: unrecognized command: ping extra\n\n{}\n", ctl::kUsage)},
      {{"--probe", "\xff"}, "korvo: argument 2 is not valid UTF-8\n"},
      {{"--channel", "preview"},
       "korvo: --channel and --feed-url apply to --check-updates; for the window, set "
       "KORVO_UPDATE_CHANNEL / KORVO_UPDATE_FEED_URL instead\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    const Outcome run = run_entry(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Failure, JoinsItsChain) {
  EXPECT_EQ((Failure{{"could not attach", "no Dasko server at /x", "os error 2"}}).display(),
            "could not attach: no Dasko server at /x: os error 2");
}

// The window modes set up logging first. A menu-bar process with the menu bar turned off has
// nothing to show and ends at once, so it runs here in the program itself, with its own home.
TEST(Program, AMenuBarProcessWithTheMenuBarOffLogsAndEnds) {
  const auto home =
      std::filesystem::temp_directory_path() / fmt::format("korvo-cli-test-{}", ::getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  std::ofstream(home / "settings.json") << R"({"menu_bar": false})";
  const std::string command = fmt::format(
      "env -u DASKO_SESSION QT_QPA_PLATFORM=offscreen KORVO_HOME='{}' DASKO_HOME='{}/dasko' "
      "timeout 20 '{}' --menubar >/dev/null 2>&1",
      home.string(), home.string(), KORVO_PATH);
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(home / "logs" / "korvo.log"));
  std::filesystem::remove_all(home);
}

TEST(Entry, WithoutAGuiTheWindowModeSaysItIsNotBuilt) {
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env({{"KORVO_HOME", home.path().string()}});
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::vector<std::string> window{"korvo", "--socket", "/nonexistent/dasko-client.sock"};
  EXPECT_EQ(entry(window, out, err), 1);
  std::rewind(err);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_STREQ(line, "korvo: the window is not built into this program\n");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace korvo::cli
