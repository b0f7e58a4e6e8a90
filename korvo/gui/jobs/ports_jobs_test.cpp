// korvo/gui/jobs/ports_jobs_test.cpp — the agents' port requests answered on a kept `korvo ctl`
// slot of a test host, against a real sshd on 127.0.0.1 whose "remote" machine runs
// `python3 -m http.server`: the forward's answer and the page behind it, the requests that give
// up, a listing that fails, and one answer line on every path.
#include "korvo/gui/jobs/ports_jobs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/ctl/test_host.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo_client/child_process.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::Json;

// A TCP port nothing holds right now on 127.0.0.1.
std::uint16_t unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool answers(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// `python3 -m http.server --bind 127.0.0.1 port` serving `root`; killed and reaped on drop.
class WebServer {
 public:
  WebServer(const fs::path& root, std::uint16_t port) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      const std::string p = std::to_string(port);
      ::execlp("python3", "python3", "-m", "http.server", "--bind", "127.0.0.1", p.c_str(),
               "--directory", root.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Python's start-up through a version manager's shim takes seconds on a loaded machine;
    // a server that exited (a port taken meanwhile) ends the wait at once.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!answers(port) && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(25ms);
    }
  }
  ~WebServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

 private:
  pid_t pid_ = -1;
};

// Everything the host wrote back to one request before it closed the connection.
std::string exchange(const fs::path& socket, const std::string& request) {
  auto fd = korvo::ctl::internal::connect_unix(socket);
  if (!fd) return "<no connection>";
  (void)korvo::ctl::internal::write_all(fd->get(), request + "\n");
  (void)korvo::ctl::internal::set_receive_timeout(fd->get(), 40s);
  std::string all;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::recv(fd->get(), buffer, sizeof buffer, 0);
    if (n > 0) {
      all.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      // A socket with a receive time-out is not restarted after a signal handler ran, whatever
      // the handler's flags: glibc's own signals between threads are enough.
      continue;
    } else {
      return all;
    }
  }
}

// The one reply line of `all`; fails the test when it holds another count of lines.
korvo::ctl::Reply one_reply(const std::string& all) {
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
  auto reply = korvo::ctl::read_reply(all.substr(0, all.find('\n')));
  EXPECT_TRUE(reply.has_value()) << all;
  return reply.value_or(korvo::ctl::Reply{});
}

class AgentPorts : public testing::Test {
 protected:
  void SetUp() override {
    auto sshd = korvo_testing::SshdServer::start({.share_connection = true});
    if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
    sshd_ = std::move(*sshd);
    env_.set("DASKO_SSH", sshd_->ssh_program().string());
    ASSERT_TRUE(host_.error().empty()) << host_.error();
    korvo_testing::write_file(dir_.path() / "site" / "index.html", "hello from the machine\n");
    port_ = unused_port();
    web_ = std::make_unique<WebServer>(dir_.path() / "site", port_);
    ASSERT_TRUE(answers(port_)) << "python3 -m http.server did not start";
    auto [tx, rx] = korvo_client::channel::unbounded<PortsMessage>();
    tx_.emplace(std::move(tx));
    rx_.emplace(std::move(rx));
  }

  // Serves every request with `job` on the kept slot, answering nothing itself.
  void serve(std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)> job) {
    host_.set_handler([job = std::move(job)](const korvo::ctl::Request&, auto slot) {
      job(std::move(slot));
      return korvo::ctl::HandlerOutcome{};
    });
  }
  korvo::ctl::Reply ask(const std::string& request) {
    return one_reply(exchange(dir_.path() / "ctl" / "korvo.sock", request));
  }
  std::vector<PortsMessage> posted() {
    std::vector<PortsMessage> out;
    while (auto m = rx_->try_recv()) out.push_back(std::move(*m));
    return out;
  }

  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{};
  std::unique_ptr<korvo_testing::SshdServer> sshd_;
  korvo::ctl::TestHost host_{dir_.path() / "ctl" / "korvo.sock"};
  std::uint16_t port_ = 0;
  std::unique_ptr<WebServer> web_;
  std::optional<korvo_client::channel::Sender<PortsMessage>> tx_;
  std::optional<korvo_client::channel::Receiver<PortsMessage>> rx_;
};

TEST_F(AgentPorts, AForwardAnswersItsLocalAddressAndCarriesThePage) {
  // The forward that started carries the slot to the window, which answers once it has recorded
  // the forward; here the handler plays the window's part.
  std::vector<PortsMessage> kept;
  serve([this, &kept](auto slot) {
    agent_forward_port(*tx_, sshd_->target(), "m1", port_, slot);
    kept = posted();
    auto* started = kept.empty() ? nullptr : std::get_if<Forwarded>(&kept[0]);
    if (started == nullptr || !started->slot || !started->result) return;
    korvo::ctl::answer(
        started->slot,
        {.ok = true, .data = ports_tab::forward_reply(port_, started->result->local_port, false)});
  });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", port_));
  ASSERT_TRUE(reply.ok) << reply.error.value_or("");
  const Json& data = *reply.data;
  const auto local = data["local_port"].get<std::uint16_t>();
  EXPECT_NE(local, port_) << "the port's own number is taken here by the same server";
  EXPECT_EQ(data.dump(), fmt::format(R"({{"port":{},"local_port":{},"url":"http://localhost:{}",)"
                                     R"("already_forwarded":false}})",
                                     port_, local, local));

  auto messages = std::move(kept);
  ASSERT_EQ(messages.size(), 1u);
  auto* forwarded = std::get_if<Forwarded>(&messages[0]);
  ASSERT_NE(forwarded, nullptr);
  EXPECT_EQ(forwarded->machine, "m1");
  EXPECT_TRUE(forwarded->slot) << "the window answers the agent";
  EXPECT_EQ(forwarded->port, port_);
  ASSERT_TRUE(forwarded->result.has_value()) << forwarded->result.error();
  EXPECT_EQ(forwarded->result->local_port, local);

  auto page = korvo_client::child_process::run(
      korvo_client::Command("curl").arg("-s").arg("--max-time").arg("10").arg(
          data["url"].get<std::string>() + "/index.html"));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->stdout_bytes, "hello from the machine\n");
}

TEST_F(AgentPorts, APortNothingListensOnGivesUpAndAbandonsTheEntry) {
  const std::uint16_t idle = unused_port();
  serve([this, idle](auto slot) { agent_forward_port(*tx_, sshd_->target(), "m1", idle, slot); });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", idle));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, fmt::format("nothing is listening on port {} on that machine", idle));
  auto messages = posted();
  ASSERT_EQ(messages.size(), 1u);
  const auto* abandoned = std::get_if<Abandoned>(&messages[0]);
  ASSERT_NE(abandoned, nullptr);
  EXPECT_EQ(abandoned->port, idle);
}

TEST_F(AgentPorts, AFailedListingIsAnsweredAndPosted) {
  korvo_testing::write_file(dir_.path() / "bad-ssh", "#!/bin/sh\necho 'no route to m1' >&2\nexit 255\n");
  fs::permissions(dir_.path() / "bad-ssh", fs::perms::owner_all);
  env_.set("DASKO_SSH", (dir_.path() / "bad-ssh").string());
  serve([this](auto slot) { agent_forward_port(*tx_, sshd_->target(), "m1", port_, slot); });
  const auto reply = ask(fmt::format(R"({{"cmd":"ports_forward","port":{}}})", port_));
  EXPECT_FALSE(reply.ok);
  ASSERT_TRUE(reply.error.has_value());
  EXPECT_NE(reply.error->find("no route to m1"), std::string::npos) << *reply.error;

  auto messages = posted();
  ASSERT_EQ(messages.size(), 2u);
  const auto* listing = std::get_if<Listing>(&messages[0]);
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->machine, "m1");
  EXPECT_EQ(listing->ports.error(), *reply.error);
  EXPECT_TRUE(std::holds_alternative<Abandoned>(messages[1]));

  serve([this](auto slot) { agent_list_ports(sshd_->target(), "box", {}, slot); });
  const auto listed = ask(R"({"cmd":"ports_list"})");
  EXPECT_FALSE(listed.ok);
  EXPECT_EQ(listed.error, reply.error);
}

TEST_F(AgentPorts, AListingNamesTheMachineAndOnlyForwardedPortsHaveAnAddress) {
  for (const bool forwarded : {false, true}) {
    SCOPED_TRACE(forwarded ? "forwarded" : "not forwarded");
    ports_tab::ForwardedPorts forwards;
    if (forwarded) forwards[port_] = 4242;
    serve([this, forwards](auto slot) { agent_list_ports(sshd_->target(), "box", forwards, slot); });
    const auto reply = ask(R"({"cmd":"ports_list"})");
    ASSERT_TRUE(reply.ok) << reply.error.value_or("");
    EXPECT_EQ((*reply.data)["machine"], "box");
    const Json* row = nullptr;
    for (const auto& r : (*reply.data)["ports"]) {
      if (r["port"] == port_) row = &r;
    }
    ASSERT_NE(row, nullptr) << reply.data->dump();
    EXPECT_EQ((*row)["url"], forwarded ? Json("http://localhost:4242") : Json(nullptr));
    EXPECT_FALSE((*row)["process"].get<std::string>().empty());
  }
}

TEST_F(AgentPorts, TheTabsForwardCarriesThePageAndItsKillStopsTheServer) {
  auto message = forward_port_job(sshd_->target(), "m1", "localhost", port_);
  auto* forwarded = std::get_if<Forwarded>(&message);
  ASSERT_NE(forwarded, nullptr);
  ASSERT_TRUE(forwarded->result.has_value()) << forwarded->result.error();
  const auto local = forwarded->result->local_port;
  EXPECT_NE(local, port_);
  EXPECT_TRUE(answers(local));
  forwarded->result = std::unexpected(std::string("dropped"));  // drops the forward and its ssh
  for (int i = 0; i < 100 && answers(local); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(answers(local));

  auto wrong_port = kill_port_job(std::nullopt, std::nullopt, "python3", web_->pid(), unused_port());
  EXPECT_FALSE(std::get<Killed>(wrong_port).result.has_value()) << "the pid no longer holds it";
  EXPECT_TRUE(answers(port_));
  auto killed = std::get<Killed>(kill_port_job(std::nullopt, "m1", "python3", web_->pid(), port_));
  EXPECT_TRUE(killed.result.has_value()) << killed.result.error();
  EXPECT_EQ(killed.command, "python3");
  EXPECT_EQ(killed.machine, "m1");
  EXPECT_EQ(killed.port, port_);
}

}  // namespace
}  // namespace korvo::gui::jobs
