#include "korvo_client/ssh_target.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/netlog.h"
#include "korvo_client/transport.h"

namespace korvo_client::transport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Words = std::vector<std::string>;

// Sets (or removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SshTempDir {
 public:
  SshTempDir() {
    std::string name = "/tmp/korvo-ssh-test-XXXXXX";
    path_ = ::mkdtemp(name.data());
  }
  ~SshTempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_script(const fs::path& path, std::string_view body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

const Words kConnection = {"-o", "BatchMode=yes",          "-o", "ConnectTimeout=10",
                           "-o", "ServerAliveInterval=15", "-o", "ServerAliveCountMax=3"};

Words concat(std::initializer_list<Words> parts) {
  Words out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Words kBase = concat({{"-T"}, kConnection, {"-o", "Compression=yes"}});

SshTarget box(std::optional<std::string> session = std::nullopt) {
  return SshTarget{"me@box", "/opt/dasko/bin/dasko", std::move(session)};
}

TEST(SshTarget, ProgramIsDaskoSshWhenSetAndNotEmpty) {
  const struct {
    std::optional<std::string> value;
    std::string program;
  } kCases[] = {
      {std::nullopt, "ssh"}, {"", "ssh"}, {"/opt/my ssh/ssh-wrapper", "/opt/my ssh/ssh-wrapper"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    ScopedEnv env("DASKO_SSH", c.value);
    const Command command = box().shell("true");
    EXPECT_EQ(command.program(), c.program);
    EXPECT_EQ(command.args(), concat({kBase, {"me@box", "/bin/sh -c 'true'"}}));
  }
}

TEST(SshTarget, CommandLinesOfEveryForm) {
  ScopedEnv env("DASKO_SSH", std::nullopt);
  const fs::path dir = "/tmp/korvo-1000";
  const Words shared = {"-o", "ControlMaster=auto", "-o", "ControlPath=/tmp/korvo-1000/cm-%C",
                        "-o", "ControlPersist=60"};
  const struct {
    std::string name;
    Command command;
    Words args;
  } kCases[] = {
      {"shell", box().shell("git status"), concat({kBase, {"me@box", "/bin/sh -c 'git status'"}})},
      {"base with control dir", box().base_command(dir), concat({kBase, shared, {"me@box"}})},
      {"daemon words without session",
       [] {
         Command c = box().base_command(std::nullopt);
         box().push_daemon_args(c, {"remote-client-bridge"});
         return c;
       }(),
       concat({kBase, {"me@box", "/opt/dasko/bin/dasko", "remote-client-bridge"}})},
      {"daemon words with session",
       [] {
         Command c = box().base_command(std::nullopt);
         box("work").push_daemon_args(c, {"server", "start"});
         return c;
       }(),
       concat({kBase, {"me@box", "/opt/dasko/bin/dasko", "--session", "work", "server", "start"}})},
      {"empty session is no session",
       [] {
         Command c = box().base_command(std::nullopt);
         box("").push_daemon_args(c, {});
         return c;
       }(),
       concat({kBase, {"me@box", "/opt/dasko/bin/dasko"}})},
      {"local forward", box().local_forward(8080, "localhost", 3000),
       concat({{"-N"},
               kConnection,
               {"-o", "ExitOnForwardFailure=yes", "-o", "ControlPath=none", "-L",
                "127.0.0.1:8080:localhost:3000", "me@box"}})},
      {"reverse socket forward",
       box().remote_socket_forward("/home/me/.korvo/korvo-remote.sock", "/tmp/k/ctl.sock").value(),
       concat({{"-N", "-T"},
               kConnection,
               {"-o", "ExitOnForwardFailure=yes", "-o", "ControlPath=none", "-R",
                "/home/me/.korvo/korvo-remote.sock:/tmp/k/ctl.sock", "me@box"}})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.command.program(), "ssh");
    EXPECT_EQ(c.command.args(), c.args);
  }
}

TEST(SshTarget, ReverseForwardRefusesPathsWithAColon) {
  const struct {
    std::string remote;
    fs::path local;
    std::string error;
  } kCases[] = {
      {"/home/me/a:b.sock", "/tmp/ctl.sock",
       "a socket path with a colon cannot be forwarded: /home/me/a:b.sock / /tmp/ctl.sock"},
      {"/home/me/r.sock", "/tmp/c:d\xFF.sock",
       "a socket path with a colon cannot be forwarded: /home/me/r.sock / "
       "/tmp/c:d\xEF\xBF\xBD.sock"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    auto command = box().remote_socket_forward(c.remote, c.local);
    ASSERT_FALSE(command);
    EXPECT_EQ(command.error(), c.error);
  }
}

TEST(SshTarget, NotesShellDaemonAndTunnelCallsInTheNetworkLog) {
  const struct {
    std::string detail;
    std::function<void()> build;
  } kCases[] = {
      {"shell", [] { box().shell("ls"); }},
      {"shell", [] { box().shell_multiplexed("ls"); }},
      {"uhp",
       [] {
         box().multiplexed_command({"uhp", "proxy"});
       }},
      {"dasko", [] { box().multiplexed_command({}); }},
      {"ctl tunnel", [] { (void)box().remote_socket_forward("/r.sock", "/l.sock"); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.detail);
    const auto before = netlog::call_counts(netlog::Kind::Ssh);
    c.build();
    EXPECT_EQ(netlog::call_counts(netlog::Kind::Ssh), before + 1);
    const auto latest = netlog::recent(1);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0].kind, netlog::Kind::Ssh);
    EXPECT_EQ(latest[0].label, "me@box");
    EXPECT_EQ(latest[0].detail, c.detail);
  }
  // The TCP forward and the bare builders note nothing themselves.
  const auto before = netlog::call_counts(netlog::Kind::Ssh);
  box().local_forward(1, "h", 2);
  box().base_command(std::nullopt);
  EXPECT_EQ(netlog::call_counts(netlog::Kind::Ssh), before);
}

TEST(Quote, AlwaysQuotesWithQuotesAndBackslashesEscaped) {
  const struct {
    std::string_view word, quoted;
  } kCases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"it's", "'it'\\''s'"},
      {"a\\b", "'a'\\\\'b'"},
      {"ünï $HOME", "'ünï $HOME'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(quote(c.word), c.quoted);
  }
}

TEST(Quote, QuoteArgLeavesOnlyPlainWordsUnchanged) {
  const struct {
    std::string_view word, quoted;
  } kCases[] = {
      {"uhp", "uhp"},
      {"remote-client-bridge", "remote-client-bridge"},
      {"/home/me/.local/share/dasko/remote/1.2.3/dasko",
       "/home/me/.local/share/dasko/remote/1.2.3/dasko"},
      {"user@host:a_b%c+d=e,f", "user@host:a_b%c+d=e,f"},
      {"with blank", "'with blank'"},
      {"", "''"},
      {"a;b", "'a;b'"},
      {"ü", "'ü'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(quote_arg(c.word), c.quoted);
  }
}

// Each word the remote shell receives must be the word the caller gave. Stands in for ssh and
// sshd: drops the options and the destination, then joins the remaining words with blanks and
// hands them to the login shell with -c, as sshd does.
class RemoteShell : public ::testing::Test {
 protected:
  RemoteShell() : ssh_env_("DASKO_SSH", (dir_.path() / "fake-ssh").string()) {
    write_script(dir_.path() / "fake-ssh", R"(
while [ $# -gt 0 ]; do
  case "$1" in
    -o) shift 2 ;;
    -?) shift ;;
    *) break ;;
  esac
done
shift
exec /bin/sh -c "$*"
)");
    // The daemon stand-in sits in a folder with a blank, so the binary's own word is quoted too.
    fs::create_directory(dir_.path() / "remote bin");
    write_script(dir_.path() / "remote bin" / "print-args",
                 "for a in \"$@\"; do printf '%s\\000' \"$a\"; done\n");
  }

  std::string run(const Command& command) {
    auto stream = Stream::spawn(command);
    EXPECT_TRUE(stream);
    if (!stream) return {};
    std::string out;
    std::uint8_t buffer[4096];
    while (auto n = stream->read(buffer)) {
      if (*n == 0) break;
      out.append(reinterpret_cast<const char*>(buffer), *n);
    }
    stream->kill_child();
    if (auto complaint = stream->stderr_tail()) ADD_FAILURE() << *complaint;
    return out;
  }

  SshTarget target(std::optional<std::string> session) {
    return SshTarget{"me@box", (dir_.path() / "remote bin" / "print-args").string(),
                     std::move(session)};
  }

  SshTempDir dir_;
  ScopedEnv ssh_env_;
};

const Words kAwkwardWords = {"plain",   "with blank", "",           "it's", "back\\slash", "$HOME",
                             "ünïcödé", "a;b",        "two\nlines", "*",    "`id`",        "'",
                             "\\'",     "--flag=x",   "tab\there",  "-"};

TEST_F(RemoteShell, MultiplexedCommandDeliversEveryWordUnchanged) {
  for (const std::optional<std::string>& session :
       {std::optional<std::string>(), std::optional<std::string>("work")}) {
    SCOPED_TRACE(session.value_or("(none)"));
    std::string expected;
    if (session) expected += "--session" + std::string(1, '\0') + *session + '\0';
    for (const auto& word : kAwkwardWords) expected += word + '\0';
    EXPECT_EQ(run(target(session).multiplexed_command(kAwkwardWords)), expected);
  }
}

TEST_F(RemoteShell, ShellFormsDeliverTheScriptUnchanged) {
  const std::string payload =
      "it's \"quoted\" \\back\\\\slash $HOME `id` $(id) a;b | ünïcödé\n\ttabbed '' \\' end";
  const std::string script = "set -e\ncat <<'EOF'\n" + payload + "\nEOF\n";
  EXPECT_EQ(run(target(std::nullopt).shell(script)), payload + "\n");
  EXPECT_EQ(run(target(std::nullopt).shell_multiplexed(script)), payload + "\n");
}

TEST(SshTarget, ReleaseRunsExitOnTheControlPathInTheBackground) {
  const auto dir = control_dir();
  if (!dir) GTEST_SKIP() << "no usable control directory here";
  SshTempDir temp;
  const fs::path record = temp.path() / "args";
  write_script(
      temp.path() / "record-ssh",
      fmt::format("printf '%s\\n' \"$@\" > '{0}.tmp'; mv '{0}.tmp' '{0}'\n", record.string()));
  ScopedEnv env("DASKO_SSH", (temp.path() / "record-ssh").string());
  box().release_control_master();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), fmt::format("-o\nControlPath={}/cm-%C\n-O\nexit\nme@box\n", dir->string()));
}

TEST(ControlDir, IsMadePrivateOrRefused) {
  SshTempDir temp;
  // Missing, with a missing parent: created and made private.
  const fs::path fresh = temp.path() / "parent" / "korvo-1";
  EXPECT_EQ(internal::prepare_control_dir(fresh), fresh);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_all);
  // Existing and too open: tightened.
  const fs::path open = temp.path() / "korvo-2";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  EXPECT_EQ(internal::prepare_control_dir(open), open);
  EXPECT_EQ(fs::status(open).permissions(), fs::perms::owner_all);
  // A file, or a link someone planted in its place: refused, and the link's target untouched.
  const fs::path file = temp.path() / "korvo-3";
  std::ofstream(file) << "x";
  EXPECT_EQ(internal::prepare_control_dir(file), std::nullopt);
  const fs::path target = temp.path() / "elsewhere";
  fs::create_directory(target);
  fs::permissions(target, fs::perms::all);
  const fs::path link = temp.path() / "korvo-4";
  fs::create_directory_symlink(target, link);
  EXPECT_EQ(internal::prepare_control_dir(link), std::nullopt);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::all);
}

TEST(ControlDir, DirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory of another user";
  SshTempDir temp;
  const fs::path foreign = temp.path() / "korvo-5";
  fs::create_directory(foreign);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  EXPECT_EQ(internal::prepare_control_dir(foreign), std::nullopt);
}

}  // namespace
}  // namespace korvo_client::transport
