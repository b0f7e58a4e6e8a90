#include "korvo_agent/service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/path_lookup.h"
#include "testing/fake_systemd.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::service {
namespace {

namespace fs = std::filesystem;
using korvo_testing::FakeSystemd;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// systemd's reading of one quoted word, written from its documentation: C escapes inside double
// quotes, then "%%" is a percent sign and, in ExecStart, "$$" a dollar sign.
std::string systemd_unquote(std::string_view word, bool dollar) {
  EXPECT_TRUE(word.size() >= 2 && word.front() == '"' && word.back() == '"') << word;
  std::string out;
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    char c = word[i];
    if (c == '\\') {
      const char e = word[++i];
      if (e == 'n') {
        out += '\n';
      } else if (e == 't') {
        out += '\t';
      } else if (e == 'x') {
        out += static_cast<char>(std::stoi(std::string(word.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        out += e;
      }
    } else if ((c == '%' || (dollar && c == '$')) && word[i + 1] == c) {
      out += c;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

InstallOptions options_in(const fs::path& home) {
  InstallOptions o;
  o.exe = "/opt/korvo/bin/korvo-agent";
  o.log = home / ".korvo/agent/agent.log";
  return o;
}

TEST(ServiceUnit, TextHoldsTheProgramEnvironmentRestartAndLog) {
  InstallOptions o = options_in("/home/u");
  o.session = "work";
  o.dasko_bin = "/home/u/.local/bin/dasko";
  o.dasko_home = "/home/u/.dasko";
  auto text = unit_text(o, "/home/u");
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text,
            "[Unit]\n"
            "Description=korvo-agent: remote access to a Dasko session\n"
            "\n"
            "[Service]\n"
            "ExecStart=\"/opt/korvo/bin/korvo-agent\" \"serve\" \"--p2p\" \"--control\" "
            "\"--service\" \"--session\" \"work\"\n"
            "Environment=\"PATH=/home/u/.local/bin:/home/u/.cargo/bin:/opt/homebrew/bin:"
            "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\"\n"
            "Environment=\"DASKO_BIN=/home/u/.local/bin/dasko\"\n"
            "Environment=\"DASKO_HOME=/home/u/.dasko\"\n"
            "Restart=always\n"
            "RestartSec=5\n"
            "StandardOutput=append:/home/u/.korvo/agent/agent.log\n"
            "StandardError=append:/home/u/.korvo/agent/agent.log\n"
            "\n"
            "[Install]\n"
            "WantedBy=default.target\n");
}

TEST(ServiceUnit, ServicePathDropsOnlyAdjacentDuplicates) {
  InstallOptions o = options_in("/h");
  o.dasko_bin = "/usr/bin/dasko";
  EXPECT_EQ(service_path(o, "/h"),
            "/usr/bin:/h/.local/bin:/h/.cargo/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:"
            "/usr/sbin:/sbin");
  o.dasko_bin = "/h/.local/bin/dasko";
  EXPECT_TRUE(service_path(o, "/h").starts_with("/h/.local/bin:/h/.cargo/bin:"));
}

TEST(ServiceUnit, ValuesWithSpecialCharactersRoundTrip) {
  const std::string tricky = "/tmp/a %n $HOME \"q\" back\\slash\nline";
  InstallOptions o = options_in("/h");
  o.exe = "/opt/k %i $x \"y\"/korvo-agent";
  o.session = "s$%";
  o.dasko_home = tricky;
  o.dasko_bin = "/b i\"n/%dasko";
  auto text = unit_text(o, "/h");
  ASSERT_TRUE(text) << text.error().message();
  std::istringstream lines(*text);
  std::vector<std::string> env;
  std::vector<std::string> exec;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Environment=")) {
      env.push_back(systemd_unquote(std::string_view(line).substr(12), false));
    }
    if (line.starts_with("ExecStart=")) {
      // Words are separated by blanks outside quotes.
      std::string_view rest = std::string_view(line).substr(10);
      while (!rest.empty()) {
        std::size_t end = 1;
        while (end < rest.size() && !(rest[end] == '"' && rest[end - 1] != '\\')) ++end;
        // The program's path has no variable expansion; its arguments do.
        exec.push_back(systemd_unquote(rest.substr(0, end + 1), !exec.empty()));
        rest.remove_prefix(std::min(rest.size(), end + 2));
      }
    }
  }
  ASSERT_EQ(env.size(), 3u);
  EXPECT_EQ(env[1], "DASKO_BIN=/b i\"n/%dasko");
  EXPECT_EQ(env[2], "DASKO_HOME=" + tricky);
  EXPECT_EQ(exec, (std::vector<std::string>{o.exe.string(), "serve", "--p2p", "--control",
                                            "--service", "--session", "s$%"}));
  // Specifiers in the log path are escaped; a log path a unit line cannot carry is refused.
  o.log = "/l/100%.log";
  EXPECT_NE(unit_text(o, "/h")->find("StandardOutput=append:/l/100%%.log\n"), std::string::npos);
  o.log = "/l/a\nb";
  EXPECT_FALSE(unit_text(o, "/h"));
}

TEST(ServiceUnit, SystemdAcceptsTheUnit) {
  const auto analyze = korvo_client::internal::find_on_path("systemd-analyze");
  if (!analyze) GTEST_SKIP() << "systemd-analyze is not installed";
  TempDir dir;
  const fs::path exe = dir.path() / "bin %x $y" / "korvo-agent";
  fs::create_directories(exe.parent_path());
  fs::copy_file("/bin/true", exe);
  InstallOptions o = options_in(dir.path());
  o.exe = exe;
  o.dasko_home = "/tmp/d %h $HOME \"q\"";
  o.session = "work";
  auto text = unit_text(o, dir.path());
  ASSERT_TRUE(text);
  const fs::path unit = dir.path() / "dev.korvo.agent.service";
  std::ofstream(unit) << *text;
  // A user manager needs a runtime folder, even only to read a unit.
  const fs::path runtime = dir.path() / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  auto done = korvo_client::child_process::run(korvo_client::Command(*analyze)
                                                   .arg("verify")
                                                   .arg("--user")
                                                   .arg(unit.string())
                                                   .env("XDG_RUNTIME_DIR", runtime.string()));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->success()) << done->stderr_text();
  EXPECT_EQ(done->stderr_text().find(unit.filename().string()), std::string::npos)
      << done->stderr_text();
}

TEST(ServiceInstall, InstallsOnceThenLeavesAnActiveUnitAlone) {
  FakeSystemd systemd;
  InstallOptions o = options_in(systemd.home);
  auto first = install(o);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_FALSE(*first);
  EXPECT_EQ(systemd.take_calls(),
            (std::vector<std::string>{"--user disable --now dev.korvo.agent.service",
                                      "--user daemon-reload",
                                      "--user enable --now dev.korvo.agent.service"}));
  EXPECT_EQ(read(systemd.unit()), *unit_text(o, systemd.home));
  EXPECT_TRUE(fs::is_directory(o.log.parent_path()));

  auto second = install(o);
  ASSERT_TRUE(second);
  EXPECT_TRUE(*second);
  EXPECT_EQ(systemd.take_calls(),
            (std::vector<std::string>{"--user is-active dev.korvo.agent.service"}));
  EXPECT_EQ(state(), ServiceState::InstalledRunning);
  systemd.take_calls();

  // Another session rewrites the unit and starts it again.
  o.session = "other";
  auto third = install(o);
  ASSERT_TRUE(third);
  EXPECT_FALSE(*third);
  EXPECT_EQ(systemd.take_calls().back(), "--user enable --now dev.korvo.agent.service");

  ASSERT_TRUE(restart());
  EXPECT_EQ(systemd.take_calls(),
            (std::vector<std::string>{"--user restart dev.korvo.agent.service"}));
  ASSERT_TRUE(uninstall());
  EXPECT_EQ(systemd.take_calls(),
            (std::vector<std::string>{"--user disable --now dev.korvo.agent.service",
                                      "--user daemon-reload"}));
  EXPECT_FALSE(fs::exists(systemd.unit()));
  EXPECT_EQ(state(), ServiceState::NotInstalled);
  // Nothing installed: still "removed".
  EXPECT_TRUE(uninstall());
}

TEST(ServiceInstall, UnchangedButInactiveUnitIsStartedAgain) {
  FakeSystemd systemd;
  InstallOptions o = options_in(systemd.home);
  ASSERT_TRUE(install(o));
  fs::remove(systemd.dir.path() / "active");
  systemd.take_calls();
  EXPECT_EQ(state(), ServiceState::InstalledNotRunning);
  auto again = install(o);
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_EQ(systemd.take_calls().back(), "--user enable --now dev.korvo.agent.service");
}

TEST(ServiceInstall, RefusedStartFailsAfterTenAttemptsWithSystemdsMessage) {
  FakeSystemd systemd({.enable_exit = "1"});
  auto done = install(options_in(systemd.home));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(),
            "service error: systemctl --user enable --now failed: Failed to enable unit");
  const auto calls = systemd.take_calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "--user enable --now dev.korvo.agent.service"),
            10);
}

TEST(ServiceInstall, WithoutHome) {
  ScopedEnv env({{"HOME", std::nullopt}});
  EXPECT_EQ(state(), ServiceState::Unsupported);
  auto done = install(options_in("/h"));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "service error: HOME is not set");
  EXPECT_EQ(uninstall().error().message(), "service error: HOME is not set");
}

TEST(CommandFailure, UsesStderrOrTheExitStatus) {
  korvo_client::child_process::Output out;
  out.wait_status = 5 << 8;
  out.stderr_bytes = "  boom \n";
  EXPECT_EQ(command_failure("systemctl --user restart", out).message(),
            "service error: systemctl --user restart failed: boom");
  out.stderr_bytes = " \n";
  EXPECT_EQ(command_failure("systemctl --user restart", out).message(),
            "service error: systemctl --user restart failed (exit status: 5)");
}

}  // namespace
}  // namespace korvo_agent::service
