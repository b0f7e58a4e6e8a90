#include "korvo_client/ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/child_guard.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::ports {
namespace {

using namespace std::chrono_literals;

ListeningPort port_of(std::string process, std::string host, std::optional<std::uint32_t> pid,
                      std::uint16_t port, std::string command = {}) {
  return ListeningPort{.process = std::move(process),
                       .command = std::move(command),
                       .host = std::move(host),
                       .pid = pid,
                       .port = port};
}

TEST(PortAddresses, HostsAndPortsTheListingKeeps) {
  const struct {
    std::string_view address;
    std::optional<std::string> host;
    std::uint16_t port;
  } kCases[] = {
      {"*:3000", "localhost", 3000},
      {"[::1]:3000", "localhost", 3000},
      {"0.0.0.0:22", "localhost", 22},
      {"127.0.0.1:+80", "localhost", 80},
      {"192.168.1.5:8080", "192.168.1.5", 8080},
      {"[2001:db8::5]:443", "[2001:db8::5]", 443},
      {"::ffff:127.0.0.1:80", "[::ffff:127.0.0.1]", 80},
      {"[fe80::1%lo0]:5000", std::nullopt, 0},
      {"example.org:80", std::nullopt, 0},
      {"no-colon", std::nullopt, 0},
      {":8080", std::nullopt, 0},
      {"127.0.0.1:0", std::nullopt, 0},
      {"127.0.0.1:65536", std::nullopt, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    const auto port = listening_port(c.address, "p", 7);
    ASSERT_EQ(port.has_value(), c.host.has_value());
    if (port) {
      EXPECT_EQ(*port, port_of("p", *c.host, 7, c.port));
    }
  }
}

TEST(PortListing, LsofFieldsWithDuplicatePortsAndCommands) {
  const auto listed = parse_listing(
      "lsof\n"
      "n*:9000\n"
      "p123\n"
      "cnode\\x20server\n"
      "n*:3000\n"
      "n[::1]:3000\r\n"
      "pnot-a-number\n"
      "cghost\n"
      "n127.0.0.1:4000\n"
      "\n"
      "--ps--\n"
      "  123 node /srv/app/server.js --port 3000  \n"
      "garbage line\n");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(
      *listed,
      (std::vector<ListeningPort>{
          port_of("node server", "localhost", 123, 3000, "node /srv/app/server.js --port 3000"),
          port_of("ghost", "localhost", std::nullopt, 4000),
          port_of("", "localhost", std::nullopt, 9000),
      }));
}

TEST(PortListing, SsLinesAndListerProblems) {
  EXPECT_EQ(parse_ss_line("LISTEN 0      128          0.0.0.0:22        0.0.0.0:*    "
                          "users:((\"sshd\",pid=812,fd=3))"),
            port_of("sshd", "localhost", 812, 22));
  EXPECT_EQ(parse_ss_line("LISTEN 0 128 0.0.0.0:22 0.0.0.0:*"), std::nullopt);
  EXPECT_EQ(parse_ss_line("LISTEN 0 128 [::]:80 [::]:* users:((\"nginx\",fd=6))"),
            port_of("nginx", "localhost", std::nullopt, 80));
  EXPECT_EQ(parse_ss_line("LISTEN 0 128 [::]:80 [::]:* users:(\"x\")"), std::nullopt);

  // Two listeners of one port: the first listed stays; no marker means no command lines.
  const auto listed = parse_listing(
      "ss\n"
      "LISTEN 0 5 127.0.0.1:8000 0.0.0.0:* users:((\"python3\",pid=40,fd=3))\n"
      "LISTEN 0 5 [::1]:8000 [::]:* users:((\"other\",pid=41,fd=3))\n");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(*listed, (std::vector<ListeningPort>{port_of("python3", "localhost", 40, 8000)}));

  EXPECT_EQ(parse_listing("none\n").error(), "the host has neither lsof nor ss to list ports");
  EXPECT_EQ(parse_listing("").error(), "the host has neither lsof nor ss to list ports");
}

// A real listener for the tests: python's web server on a loopback port of its own.
class WebServer {
 public:
  explicit WebServer(const std::filesystem::path& folder) {
    port_ = *free_local_port(0);
    write_file(folder / "index.html", "hello from the page\n");
    const Command command = Command("python3")
                                .arg("-m")
                                .arg("http.server")
                                .arg("--bind")
                                .arg("127.0.0.1")
                                .arg("--directory")
                                .arg(folder.string())
                                .arg(std::to_string(port_));
    UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    auto pid = transport::internal::spawn_process(transport::internal::exec_image(command),
                                                  {nothing.get(), nothing.get(), nothing.get()});
    if (!pid) return;
    pid_ = *pid;
    child_ = std::make_unique<internal::ChildGuard>(*pid);
    for (int i = 0; i < 200 && !listening(); ++i) std::this_thread::sleep_for(25ms);
  }
  bool listening() const { return free_local_port(port_) != port_; }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  static void write_file(const std::filesystem::path& p, std::string_view s) {
    korvo_testing::write_file(p, s);
  }
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  std::unique_ptr<internal::ChildGuard> child_;
};

class LivePorts : public testing::TestWithParam<bool> {
 protected:
  const transport::SshTarget* host() const { return GetParam() ? &machine_ : nullptr; }

  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv ssh_{{"DASKO_SSH", FAKE_SSH_PATH}};
  transport::SshTarget machine_{.destination = "box", .binary = "dasko", .session = {}};
};

INSTANTIATE_TEST_SUITE_P(LocalAndRemote, LivePorts, testing::Bool(),
                         [](const auto& info) { return info.param ? "Remote" : "Local"; });

TEST_P(LivePorts, AListenerShowsWithItsCommandAndStopsOnlyForItsOwnPid) {
  WebServer web(dir_.path());
  ASSERT_TRUE(web.listening()) << "python3 -m http.server did not start";

  auto listed = list_ports(host());
  ASSERT_TRUE(listed) << listed.error();
  const auto it = std::find_if(listed->begin(), listed->end(),
                               [&](const ListeningPort& p) { return p.port == web.port(); });
  ASSERT_NE(it, listed->end());
  EXPECT_EQ(it->pid, static_cast<std::uint32_t>(web.pid()));
  EXPECT_EQ(it->host, "localhost");
  EXPECT_NE(it->command.find("http.server"), std::string::npos) << it->command;

  // Another pid than the one holding the port is refused, and nothing is signalled.
  const auto other = static_cast<std::uint32_t>(::getpid());
  auto refused = kill_process(host(), other, web.port());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            fmt::format("port {} is no longer held by process {}", web.port(), other));

  ASSERT_TRUE(kill_process(host(), static_cast<std::uint32_t>(web.pid()), web.port()));
  for (int i = 0; i < 200 && web.listening(); ++i) std::this_thread::sleep_for(25ms);
  EXPECT_FALSE(web.listening());
}

TEST(FreeLocalPort, PreferredOnlyWhenNothingHoldsOrAnswersOnIt) {
  const std::uint16_t free = *free_local_port(0);
  EXPECT_EQ(free_local_port(free), free);

  UniqueFd held(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(free);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(held.get(), 1), 0);
  const auto other = free_local_port(free);
  ASSERT_TRUE(other);
  EXPECT_NE(*other, free);
  EXPECT_NE(*other, 0);
}

// ssh stand-ins that never forward anything: they only show how start() reads their end.
class ForwardStart : public testing::Test {
 protected:
  transport::SshTarget with_ssh(const std::string& body) {
    const auto path = dir_.path() / fmt::format("ssh-{}", ++count_);
    korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    env_.set("DASKO_SSH", path.string());
    return transport::SshTarget{.destination = "box", .binary = "dasko", .session = {}};
  }

  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{};
  int count_ = 0;
};

TEST_F(ForwardStart, SshThatFailsGivesItsComplaintOrItsStatus) {
  const std::uint16_t port = *free_local_port(0);
  auto said = PortForward::start(with_ssh("echo '  bind: Permission denied  ' >&2; exit 255"), port,
                                 "localhost", 80);
  ASSERT_FALSE(said);
  EXPECT_EQ(said.error(), "bind: Permission denied");

  auto silent = PortForward::start(with_ssh("exit 3"), port, "localhost", 80);
  ASSERT_FALSE(silent);
  EXPECT_EQ(silent.error(), "ssh exited (exit status: 3)");
}

TEST_F(ForwardStart, PortHeldByAnotherProgramIsNotTakenForOpen) {
  UniqueFd held(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(held.get(), 1), 0);
  socklen_t length = sizeof addr;
  ::getsockname(held.get(), reinterpret_cast<sockaddr*>(&addr), &length);
  // Like ssh with ExitOnForwardFailure: it logs in first, then fails to bind and exits.
  auto started = PortForward::start(
      with_ssh("sleep 1; echo 'bind [127.0.0.1]: Address already in use' >&2; exit 255"),
      ntohs(addr.sin_port), "localhost", 80);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "bind [127.0.0.1]: Address already in use");
}

TEST_F(ForwardStart, ReapedForwardIsExitedAndDropsQuietly) {
  // Holds the port like ssh would, then ends by itself.
  const std::uint16_t port = *free_local_port(0);
  auto target =
      with_ssh(fmt::format("exec python3 -c 'import socket,time; s=socket.socket(); "
                           "s.bind((\"127.0.0.1\",{})); s.listen(); time.sleep(0.8)'",
                           port));
  auto forward = PortForward::start(target, port, "localhost", 80);
  ASSERT_TRUE(forward) << forward.error();
  EXPECT_FALSE(forward->has_exited());
  for (int i = 0; i < 200 && !forward->has_exited(); ++i) std::this_thread::sleep_for(25ms);
  EXPECT_TRUE(forward->has_exited());
}

}  // namespace
}  // namespace korvo_client::ports
