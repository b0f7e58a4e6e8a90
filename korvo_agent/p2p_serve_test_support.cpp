#include "korvo_agent/p2p_serve_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/json.h"
#include "testing/regex_match.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace korvo_agent::p2p::testing_support {

using korvo_testing::read_file;
using korvo_testing::write_file;

Background::Background(const fs::path& dir, std::string name, std::vector<std::string> argv,
                       const Env& env)
    : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string_view var(*e);
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const auto& change) {
      return var.starts_with(change.first + "=");
    });
    if (!replaced) vars.emplace_back(var);
  }
  for (const auto& [name_, value] : env) {
    if (value) vars.push_back(name_ + "=" + *value);
  }
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
}

Background::~Background() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string Background::out() const { return read_file(out_); }
std::string Background::err() const { return read_file(err_); }

std::string Background::await(const std::string& pattern, bool in_err) const {
  for (auto end = Clock::now() + kPatience; Clock::now() < end;) {
    const std::string text = in_err ? err() : out();
    if (auto found = korvo_testing::regex_first_match(text, pattern)) return *found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no " << pattern << " in\n" << out() << "\n" << err();
  return {};
}

int Background::stop(int signal) {
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> Background::wait_exit() {
  for (auto end = Clock::now() + kPatience; Clock::now() < end;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

Relay::Relay(const fs::path& dir)
    : process(dir, "relay", {KORVO_RELAY_PATH, "--listen", "127.0.0.1:0"}, {}),
      url("http://" + process.await("(127\\.0\\.0\\.1:[0-9]+)")) {}

PeerRun peer(const fs::path& key, const std::string& ticket, std::string_view alpn,
             const std::vector<std::string>& lines) {
  korvo_client::Command command(P2P_PEER_PATH);
  command.arg("--key")
      .arg(key.string())
      .arg("--ticket")
      .arg(ticket)
      .arg("--alpn")
      .arg(std::string(alpn));
  for (const auto& line : lines) command.arg("--line").arg(line);
  auto done = korvo_client::child_process::run(command);
  EXPECT_TRUE(done);
  if (!done) return {};
  return {WIFEXITED(done->wait_status) ? WEXITSTATUS(done->wait_status) : -1, done->stdout_bytes,
          done->stderr_bytes};
}

korvo_client::Json try_admin_request(const fs::path& socket_path, const std::string& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string sent = line + "\n";
    (void)::write(fd, sent.data(), sent.size());
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, n);
  }
  ::close(fd);
  return korvo_client::parse_json_or_discarded(reply);
}

korvo_client::Json admin_request(const fs::path& socket_path, const std::string& line) {
  auto parsed = try_admin_request(socket_path, line);
  EXPECT_FALSE(parsed.is_discarded()) << "no reply to " << line;
  return parsed;
}

Agent::Agent(const fs::path& home_dir, std::vector<std::string> words, Env env)
    : home(home_dir),
      process(home_dir, "agent", argv(std::move(words)), with_home(home_dir, env)) {}

std::vector<std::string> Agent::argv(std::vector<std::string> words) {
  std::vector<std::string> out = {KORVO_AGENT_PATH, "serve", "--p2p"};
  out.insert(out.end(), words.begin(), words.end());
  if (std::find(words.begin(), words.end(), "--binary") == words.end()) {
    out.insert(out.end(), {"--binary", FAKE_DASKO_PATH});
  }
  return out;
}

Env Agent::with_home(const fs::path& home, Env env) {
  env.emplace_back("HOME", home.string());
  env.emplace_back("KORVO_PUSH_URL", "");
  return env;
}

std::string Agent::ticket() const {
  return process.await("ticket:      (endpoint[a-z0-9]+)\n");
}

korvo_client::Json Agent::status() const {
  for (auto end = Clock::now() + kPatience; Clock::now() < end;) {
    if (fs::exists(state() / "agent.sock")) {
      auto reply = try_admin_request(state() / "agent.sock", R"({"type":"status"})");
      if (reply.is_object() && reply.value("type", "") == "status") return reply;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "the admin socket never answered\n" << process.err();
  return {};
}

void stand_in(const fs::path& bin, const std::string& name, const std::string& body) {
  write_file(bin / name, "#!/bin/sh\n" + body + "\n");
  fs::permissions(bin / name, fs::perms::owner_all);
}

}  // namespace korvo_agent::p2p::testing_support
