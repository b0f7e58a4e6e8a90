/*
 * Checks the command line on two levels: parsing, the texts and the log trimming are called
 * directly, while printing, exit status and start-up order are checked by running the built
 * program as a child. The helper agent runs it to its end and returns its output, and ServeRun
 * keeps a serving child alive while a thread collects its standard error. The daemon is replaced
 * by a fake one, sometimes behind a shell script that records its process id, and systemctl by a
 * script found first on PATH. Tests that move state or install the service set HOME to a temporary
 * directory, so the real home is left alone.
 */
#include "korvo_agent/command_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "korvo_agent/internal/net.h"
#include "korvo_client/child_process.h"
#include "korvo_client/transport.h"
#include "testing/regex_match.h"
#include "testing/temp_dir.h"

namespace korvo_agent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_testing::TempDir;

// Lets the tests write the words as a braced list, which a span cannot be made from. The result
// owns its strings, so it may outlive the words.
std::expected<Parsed, Report> parse_words(std::vector<std::string> words) { return parse(words); }

TEST(AgentCommandLine, GrammarFailures) {
  // Only words that do not fit the grammar bring the usage text along; a missing or bad value is
  // reported by its message alone.
  const std::string usage_tail = "\n\n" + usage();
  const struct {
    std::vector<std::string> words;
    std::string message;
    std::vector<std::string> causes;
  } kCases[] = {
      {{"serve", "descriptor"}, "unknown argument `descriptor`" + usage_tail, {}},
      {{"install"}, "unknown argument `install`" + usage_tail, {}},
      {{"service", "install", "restart"}, "unknown argument `restart`" + usage_tail, {}},
      {{"--frobnicate", "--help"}, "unknown argument `--frobnicate`" + usage_tail, {}},
      {{"descriptor", "--session"}, "--session needs a value", {}},
      {{"--ttl", "-1"}, "--ttl must be an integer", {"invalid digit found in string"}},
      {{"--ttl", ""}, "--ttl must be an integer", {"cannot parse integer from empty string"}},
      {{"--ttl", "+"}, "--ttl must be an integer", {"invalid digit found in string"}},
      {{"--ttl", "1e3"}, "--ttl must be an integer", {"invalid digit found in string"}},
      {{"--ttl", "4294967296"},
       "--ttl must be an integer",
       {"number too large to fit in target type"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    auto parsed = parse_words(c.words);
    // Has to stop the test, because asking a successful result for its error is undefined.
    ASSERT_FALSE(parsed);
    // The extra parentheses keep the preprocessor from splitting the braced value at its comma.
    EXPECT_EQ(parsed.error(), (Report{c.message, c.causes}));
  }
}

TEST(AgentCommandLine, AcceptedWords) {
  const struct {
    std::vector<std::string> words;
    std::optional<std::uint32_t> ttl;
  } kTtl[] = {{{"--ttl", "0"}, 0}, {{"--ttl", "+30"}, 30}, {{"--ttl", "4294967295"}, 4294967295u}};
  // The cases cover both ends of the range, 0 and 4294967295, and the optional plus sign.
  for (const auto& c : kTtl) {
    auto parsed = parse_words(c.words);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(std::get<CommandLine>(*parsed).access.ttl, c.ttl);
  }
  // The subcommand stands between options to show that their order is free. Relays are collected
  // in order, and the second --listen replaces the first.
  auto line = parse_words({"--relay", "r1", "serve", "--session", "--control", "--relay", "r2",
                           "--listen", "a:1", "--listen", "b:2", "--allow", "x", "--p2p",
                           "--binary", "/d", "--no-expiry", "--machines", "--service"});
  ASSERT_TRUE(line);
  CommandLine expected;
  expected.command = Command::Serve;
  expected.relays = {"r1", "r2"};
  expected.allow = {"x"};
  expected.listen = "b:2";
  expected.p2p = true;
  expected.binary = "/d";
  expected.service = true;
  expected.access.session = "--control";  // taken as the value; the flag stays off
  expected.access.no_expiry = true;
  expected.access.machines = true;
  // The whole structure is compared, so fields that should have kept their defaults, such as the
  // lifetime and the identity, are checked too.
  EXPECT_EQ(std::get<CommandLine>(*line), expected);
  // Help is answered before the unknown word after it is reached, and it works after a subcommand
  // as well.
  EXPECT_TRUE(std::holds_alternative<ShowUsage>(*parse_words({"--help", "--frobnicate"})));
  EXPECT_TRUE(std::holds_alternative<ShowUsage>(*parse_words({"service", "-h"})));
}

TEST(AgentCommandLine, UsageAndReportShapes) {
  EXPECT_TRUE(usage().starts_with(
      "korvo-agent - expose a local Dasko session to remote UHP clients\n\nUSAGE:\n"
      "    korvo-agent serve [--p2p] [--listen ADDR] [--control] [--machines] [--session NAME]\n"));
  // The name has 14 characters and its column 18, hence the four spaces before the help text.
  EXPECT_NE(usage().find("\n    --session NAME    target a named Dasko session\n"),
            std::string::npos);
  EXPECT_NE(usage().find("keep the gateway alive,\n                      and never write "
                         "enrollment codes to the log\n"),
            std::string::npos);
  EXPECT_TRUE(usage().ends_with("(default: discovered)"));
  EXPECT_EQ((Report{"a", {}}).render(), "Error: a\n");
  EXPECT_EQ((Report{"a", {"b"}}).render(), "Error: a\n\nCaused by:\n    b\n");
  EXPECT_EQ((Report{"a", {"b", "c"}}).render(), "Error: a\n\nCaused by:\n    0: b\n    1: c\n");
}

TEST(TrimServiceLog, EmptiesOnlyALargeLog) {
  TempDir dir;
  const fs::path log = dir.path() / "agent.log";
  // The unnamed stream is closed at the end of the statement, so all bytes are in the file before
  // its size is looked at.
  std::ofstream(log) << std::string(1000, 'x');
  trim_service_log(log);
  EXPECT_EQ(fs::file_size(log), 1000u);
  // Appending makes 1'001'000 bytes, which is past the limit of 1'000'000.
  std::ofstream(log, std::ios::app) << std::string(1'000'000, 'x');
  trim_service_log(log);
  EXPECT_EQ(fs::file_size(log), 0u);
  // A log that does not exist yet must neither throw nor fail.
  trim_service_log(dir.path() / "missing");
}

// Runs korvo-agent with `words` and the environment changes.
korvo_client::child_process::Output agent(
    std::vector<std::string> words,
    std::vector<std::pair<std::string, std::optional<std::string>>> env = {}) {
  korvo_client::Command command(KORVO_AGENT_PATH);
  for (auto& w : words) command.arg(w);
  for (auto& [name, value] : env) {
    // A variable without a value is removed for the child, which is not the same as setting it to
    // an empty string.
    if (value) {
      command.env(name, *value);
    } else {
      command.env_remove(name);
    }
  }
  auto done = korvo_client::child_process::run(command);
  EXPECT_TRUE(done);
  return done ? *done : korvo_client::child_process::Output{};
}

int exit_code(const korvo_client::child_process::Output& out) {
  // A child ended by a signal has no exit status; -1 cannot be mistaken for one, since real ones
  // run from 0 to 255.
  return WIFEXITED(out.wait_status) ? WEXITSTATUS(out.wait_status) : -1;
}

TEST(AgentProgram, TextsAndExitStatus) {
  TempDir empty;
  // Closes the ways to a daemon that may be installed on the machine: the search path and the home
  // are an empty directory, and the variable naming the binary is removed.
  const std::vector<std::pair<std::string, std::optional<std::string>>> no_daemon = {
      {"PATH", empty.path().string()},
      {"DASKO_BIN", std::nullopt},
      {"HOME", empty.path().string()}};
  // The first two cases fix the order of the checks: without a binary that is the failure
  // reported, and the missing subcommand shows only when --binary is given. The last one gets as
  // far as the relay list, which is read before the endpoint is served.
  const struct {
    std::vector<std::string> words;
    int status;
    std::string stdout_text;
    std::string stderr_start;
  } kCases[] = {
      {{}, 1, "", "Error: could not find the `dasko` binary; pass --binary\n"},
      {{"--binary", "/nonexistent"}, 1, "", "Error: no subcommand given\n\nkorvo-agent - "},
      {{"help"}, 0, usage() + "\n", ""},
      {{"bogus"}, 1, "", "Error: unknown argument `bogus`\n\nkorvo-agent - "},
      {{"service"}, 1, "", "Error: service needs install, uninstall, restart, or status\n\n"},
      {{"--ttl", "99999999999"},
       1,
       "",
       "Error: --ttl must be an integer\n\nCaused by:\n    number too large to fit in target "
       "type\n"},
      {{"serve", "--p2p", "--binary", FAKE_DASKO_PATH, "--relay", "not a url"},
       1,
       "",
       "Error: peer-to-peer transport error: invalid relay `not a url`: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const auto out = agent(c.words, no_daemon);
    EXPECT_EQ(exit_code(out), c.status);
    EXPECT_EQ(out.stdout_bytes, c.stdout_text);
    // Only the beginning is compared, since the usage text or a library's own wording may follow.
    EXPECT_TRUE(out.stderr_bytes.starts_with(c.stderr_start)) << out.stderr_bytes;
  }
  // Without a home directory there is no service to speak of, yet asking for the status still
  // succeeds.
  const auto status = agent({"service", "status"}, {{"HOME", std::nullopt}});
  EXPECT_EQ(status.stdout_bytes, "unsupported\n");
  EXPECT_EQ(exit_code(status), 0);
}

TEST(AgentProgram, DescriptorPrintsFourLinesAndLeavesNoGatewayRunning) {
  TempDir dir;
  const fs::path pid_file = dir.path() / "pid";
  // A wrapper that records the gateway's pid, then becomes the fake daemon.
  const fs::path wrapper = dir.path() / "dasko";
  // The shell writes its own process id and exec keeps that id, so the file names the daemon
  // itself and not a parent of it.
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec '"
                         << FAKE_DASKO_PATH << "' \"$@\"\n";
  // A newly written file is not executable, and the agent has to start this one.
  fs::permissions(wrapper, fs::perms::owner_all);
  const auto out = agent({"descriptor", "--binary", wrapper.string(), "--control"});
  EXPECT_EQ(exit_code(out), 0) << out.stderr_bytes;
  // The port differs from run to run, so the output is matched by a pattern.
  EXPECT_TRUE(korvo_testing::regex_matches(out.stdout_bytes,
                                           "address:   127\\.0\\.0\\.1:[0-9]+\n"
                                           "mode:      control\n"
                                           "scopes:    terminal\\.read, terminal\\.input\n"
                                           "expires:   unknown\n"))
      << out.stdout_bytes;
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  // Zero would make kill address the test's own process group, so the id is checked before it is
  // used.
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists; a failure means that it is
  // gone.
  EXPECT_NE(::kill(pid, 0), 0);

  const auto ttl = agent({"descriptor", "--binary", FAKE_DASKO_PATH, "--ttl", "60"});
  EXPECT_TRUE(korvo_testing::regex_finds(ttl.stdout_bytes,
                                         "mode:      read_only\n.*\nexpires:   unix [0-9]+\n"))
      << ttl.stdout_bytes;
  const auto forever = agent({"descriptor", "--binary", FAKE_DASKO_PATH, "--no-expiry"});
  EXPECT_TRUE(forever.stdout_bytes.ends_with("expires:   on close\n")) << forever.stdout_bytes;
  // The descriptor has neither mode, scopes nor expiry, which brings out the default of each
  // printed line.
  const auto bare = agent({"descriptor", "--binary", FAKE_DASKO_PATH},
                          {{"FAKE_DASKO_GATEWAY_DESCRIPTOR", R"({"address":"h:1","code":"c"})"}});
  EXPECT_EQ(bare.stdout_bytes,
            "address:   h:1\nmode:      read_only\nscopes:    \nexpires:   unknown\n");
}

// Reads what a child writes on standard error, line by line, on a thread.
class ServeRun {
 public:
  explicit ServeRun(std::vector<std::string> words) {
    int err[2];
    // Close-on-exec keeps the child from inheriting the pipe's original descriptors; it gets the
    // write side only as its standard error.
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    // The write side is closed here when the constructor returns. If this process kept it open,
    // the reader would never see the end of the pipe.
    korvo_client::UniqueFd err_read(err[0]), err_write(err[1]);
    korvo_client::UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    korvo_client::Command command(KORVO_AGENT_PATH);
    for (auto& w : words) command.arg(w);
    namespace transport = korvo_client::transport;
    pid_ = *transport::internal::spawn_process(transport::internal::exec_image(command),
                                               {null.get(), null.get(), err_write.get()});
    // The thread takes over the read side and keeps it until its loop ends, on end of file or on
    // an error.
    reader_ = std::thread([this, fd = std::move(err_read)] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;) {
        std::scoped_lock lock(mu_);
        text_.append(buffer, n);
      }
    });
  }
  // The child is killed and collected before the join, because the reader leaves its loop only
  // once the write side of the pipe is closed.
  ~ServeRun() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reader_.join();
  }
  // Returns a copy made under the lock, so the caller can search it while the reader goes on
  // appending.
  std::string text() {
    std::scoped_lock lock(mu_);
    return text_;
  }
  // Looks at the text every 10 ms for up to ten seconds and succeeds once the needle has been seen
  // the given number of times. The text is never cleared, so earlier occurrences count as well.
  bool wait_for(std::string_view needle, int times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string t = text();
      int found = 0;
      // The search goes on one character after each hit, so overlapping hits count separately:
      // "aa" is found twice in "aaa".
      for (std::size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1)) {
        ++found;
      }
      if (found >= times) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  // Guards text_, which the reader thread appends to and the test thread copies.
  std::mutex mu_;
  std::string text_;
  std::thread reader_;
};

// The port is left at zero, which lets the kernel choose a free one, and getsockname reads back
// which it was. The socket is closed on return, so that the agent can bind the port itself.
std::uint16_t free_port() {
  korvo_client::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

TEST(AgentProgram, ServeForwardsJsonLinesAndLogsEachFailureOnceTheGatewayIsGone) {
  TempDir dir;
  const fs::path pid_file = dir.path() / "pid";
  const fs::path wrapper = dir.path() / "dasko";
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec '"
                         << FAKE_DASKO_PATH << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  // The agent logs the listen address as it was given, so port 0 would not tell the test where to
  // connect.
  const std::string listen = fmt::format("127.0.0.1:{}", free_port());
  ServeRun serve({"serve", "--listen", listen, "--binary", wrapper.string()});
  // The line appears after the bind, so connections made from here on are accepted.
  ASSERT_TRUE(serve.wait_for("korvo-agent: forwarding ")) << serve.text();
  // The pattern has to match everything written so far, which also shows that nothing else was
  // logged.
  EXPECT_TRUE(korvo_testing::regex_matches(
      serve.text(), "korvo-agent: forwarding " + korvo_testing::regex_escape(listen) +
                        " -> 127\\.0\\.0\\.1:[0-9]+ \\(read_only\\)\n"))
      << serve.text();

  auto addresses = internal::resolve(listen);
  // Sends one request on a connection of its own, closes the sending direction to mark the end,
  // and returns the reply line or a word on which step failed.
  const auto ask = [&](std::string_view line) -> std::string {
    auto fd = internal::connect_to((*addresses)[0], 2s);
    if (!fd) return "connect failed";
    (void)internal::write_all(fd->get(), line);
    ::shutdown(fd->get(), SHUT_WR);
    auto reply = internal::read_line(fd->get(), 1 << 16);
    return reply ? *reply : "read failed";
  };
  EXPECT_EQ(ask("{\"id\":\"7\",\"method\":\"echo.me\",\"params\":{\"a\":1}}\n"),
            "{\"id\":\"7\",\"result\":{\"method\":\"echo.me\",\"params\":{\"a\":1}}}\n");

  pid_t gateway = 0;
  std::ifstream(pid_file) >> gateway;
  // A zero here would turn the kill below into one of the test's own process group.
  ASSERT_GT(gateway, 0);
  ::kill(gateway, SIGKILL);
  // Gives the kernel time to end the process and close its listening socket, so that the next
  // connections are refused.
  std::this_thread::sleep_for(100ms);
  // Each client is accepted and closed without data.
  for (int i = 0; i < 2; ++i) {
    auto fd = internal::connect_to((*addresses)[0], 2s);
    ASSERT_TRUE(fd);
    // An empty line and no error means that the agent closed the connection in order, without
    // sending anything.
    EXPECT_EQ(internal::read_line(fd->get(), 1024), "");
  }
  // One failure line is due for each of the two clients, so the wait is for the second.
  ASSERT_TRUE(serve.wait_for("korvo-agent: connection failed: ", 2)) << serve.text();
  EXPECT_NE(
      serve.text().find("korvo-agent: connection failed: Connection refused (os error 111)\n"
                        "korvo-agent: connection failed: Connection refused (os error 111)\n"),
      std::string::npos)
      << serve.text();
}

TEST(AgentProgram, BindFailureIsReportedWithItsCause) {
  // 256 does not fit in a part of an IPv4 address, so the bind fails on any machine, without a
  // port that must be taken. The cause is the system's wording and is not compared.
  const auto out = agent({"serve", "--listen", "256.0.0.1:1", "--binary", FAKE_DASKO_PATH});
  EXPECT_EQ(exit_code(out), 1);
  EXPECT_TRUE(out.stderr_bytes.starts_with("Error: could not bind 256.0.0.1:1\n\nCaused by:\n    "))
      << out.stderr_bytes;
}

TEST(AgentProgram, ServiceInstallPrintsTheResultLines) {
  TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  const fs::path calls = dir.path() / "calls";
  // The script notes each call. It reports the service as active only once "enable" has created
  // the file `on`, so the first install finds it stopped and the second finds it running.
  std::ofstream(bin / "systemctl")
      << "#!/bin/sh\necho \"$*\" >> '" << calls.string() << "'\ncase \"$2\" in is-active) [ -f '"
      << dir.path().string() << "/on' ] && exit 0; exit 3;; enable) touch '" << dir.path().string()
      << "/on';; esac\nexit 0\n";
  fs::permissions(bin / "systemctl", fs::perms::owner_all);
  // Holds the characters with a meaning in unit files. The check below expects the percent sign
  // doubled, the quotes escaped with a backslash, and the dollar sign left as it is.
  const std::string dasko_home = "/tmp/100% \"$HOME\" d";
  const std::vector<std::pair<std::string, std::optional<std::string>>> env = {
      {"HOME", dir.path().string()},
      {"KORVO_HOME", std::nullopt},
      {"PATH", bin.string() + ":/usr/bin:/bin"},
      {"DASKO_HOME", dasko_home}};
  const auto first =
      agent({"service", "install", "--session", "work", "--binary", "/opt/dasko"}, env);
  EXPECT_EQ(first.stdout_bytes, "installed and started\n") << first.stderr_bytes;
  const auto second =
      agent({"service", "install", "--session", "work", "--binary", "/opt/dasko"}, env);
  EXPECT_EQ(second.stdout_bytes, "already installed and running\n");
  std::ifstream unit(dir.path() / ".config/systemd/user/dev.korvo.agent.service");
  std::stringstream text;
  text << unit.rdbuf();
  EXPECT_NE(text.str().find("Environment=\"DASKO_HOME=/tmp/100%% \\\"$HOME\\\" d\"\n"),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("\"--session\" \"work\"\n"), std::string::npos);
  // With KORVO_HOME removed the log belongs under the test's home directory, beside the default
  // key.
  EXPECT_NE(text.str().find(fmt::format("StandardOutput=append:{}/.korvo/agent/agent.log\n",
                                        dir.path().string())),
            std::string::npos);
  EXPECT_EQ(agent({"service", "uninstall"}, env).stdout_bytes, "removed\n");
  // Asked after the removal, the status must no longer find the unit that was written above.
  EXPECT_EQ(agent({"service", "status"}, env).stdout_bytes, "not installed\n");
}

}  // namespace
TEST(AgentProgram, ServiceInstallMovesTheOldAgentStateBeforeWritingTheUnit) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "moved");
    TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    // Succeeds at everything, so a failure in the blocked run can only come from the move.
    std::ofstream(bin / "systemctl") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "systemctl", fs::perms::owner_all);
    const fs::path dasko_home = dir.path() / "dasko";
    fs::create_directories(dasko_home / "agent");
    std::ofstream(dasko_home / "agent" / "identity.key") << "old key";
    // A file where the new folder belongs makes the move fail.
    if (blocked) {
      fs::create_directories(dir.path() / ".korvo");
      std::ofstream(dir.path() / ".korvo" / "agent") << "in the way";
    }
    const std::vector<std::pair<std::string, std::optional<std::string>>> env = {
        {"HOME", dir.path().string()},
        {"KORVO_HOME", std::nullopt},
        {"PATH", bin.string() + ":/usr/bin:/bin"},
        {"DASKO_HOME", dasko_home.string()}};
    const auto out = agent({"service", "install", "--binary", "/opt/dasko"}, env);
    const fs::path unit = dir.path() / ".config/systemd/user/dev.korvo.agent.service";
    if (blocked) {
      EXPECT_EQ(exit_code(out), 1);
      EXPECT_TRUE(out.stderr_bytes.starts_with(
          "Error: could not move the old agent state into ~/.korvo\n\nCaused by:\n    "))
          << out.stderr_bytes;
      // The move comes before the unit is written, so a failed one leaves no service behind and
      // the old key in its place.
      EXPECT_FALSE(fs::exists(unit));
      EXPECT_TRUE(fs::exists(dasko_home / "agent" / "identity.key"));
    } else {
      EXPECT_EQ(out.stdout_bytes, "installed and started\n") << out.stderr_bytes;
      EXPECT_TRUE(fs::exists(unit));
      EXPECT_TRUE(fs::exists(dir.path() / ".korvo" / "agent" / "identity.key"));
      // The key is moved, not copied: the old place must be empty afterwards.
      EXPECT_FALSE(fs::exists(dasko_home / "agent" / "identity.key"));
    }
  }
}

// serve --p2p without --identity moves the old state first, and a move that fails starts nothing.
TEST(AgentProgram, ServeP2pStopsWhenTheOldAgentStateCannotMove) {
  TempDir dir;
  const fs::path dasko_home = dir.path() / "dasko";
  fs::create_directories(dasko_home / "agent");
  std::ofstream(dasko_home / "agent" / "identity.key") << "old key";
  fs::create_directories(dir.path() / ".korvo");
  std::ofstream(dir.path() / ".korvo" / "agent") << "in the way";
  const std::vector<std::pair<std::string, std::optional<std::string>>> env = {
      {"HOME", dir.path().string()},
      {"KORVO_HOME", std::nullopt},
      {"DASKO_HOME", dasko_home.string()}};
  // The binary need not exist: a path given with --binary is not checked, and the run ends at the
  // move before anything is started.
  const auto out = agent({"serve", "--p2p", "--binary", "/opt/dasko"}, env);
  EXPECT_EQ(exit_code(out), 1);
  EXPECT_TRUE(out.stderr_bytes.starts_with(
      "Error: could not move the old agent state into ~/.korvo\n\nCaused by:\n    "))
      << out.stderr_bytes;
  // After the failed move the key is still where the older agent kept it, so a later start can try
  // again.
  EXPECT_TRUE(fs::exists(dasko_home / "agent" / "identity.key"));
}

}  // namespace korvo_agent
