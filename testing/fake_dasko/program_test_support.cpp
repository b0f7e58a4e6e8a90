// testing/fake_dasko/program_test_support.cpp — the fake-dasko program tests' runner, socket ends
// and fixture, compiled once for every test file that drives the program.
#include "testing/fake_dasko/program_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "korvo_client/codec.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
using korvo_client::UniqueFd;

std::string read_to_end(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// A stream socket connected to the Unix socket at `path`; none when nothing listens there.
std::optional<UniqueFd> connect_unix(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    return std::nullopt;
  }
  return fd;
}

}  // namespace

Finished run_fake_dasko(const korvo_client::Command& command, std::string_view input) {
  const auto argv_text = command.argv();
  const auto env_text = command.environment();
  std::vector<char*> argv, envp;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int err_pipe[2], out_pipe[2], in_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(in_pipe, O_CLOEXEC) != 0) {
    return {};
  }
  if (::write(in_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    return {};
  }
  ::close(in_pipe[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  Finished out;
  // Outputs are small: stdout to its end first cannot block the child on a full stderr.
  out.out = read_to_end(out_pipe[0]);
  out.err = read_to_end(err_pipe[0]);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (out.err.ends_with('\n')) out.err.pop_back();
  return out;
}

std::optional<Peer> Peer::connect(const fs::path& path) {
  std::optional<UniqueFd> fd = connect_unix(path);
  if (!fd) return std::nullopt;
  const timeval limit{5, 0};
  ::setsockopt(fd->get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return Peer(std::move(*fd));
}

void Peer::send_raw(std::span<const std::uint8_t> bytes) {
  ASSERT_EQ(::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

void Peer::send(const korvo_client::ClientMessage& msg) {
  std::vector<std::uint8_t> payload;
  korvo_client::codec::encode(msg, payload);
  std::vector<std::uint8_t> frame = length_of(payload.size());
  frame.insert(frame.end(), payload.begin(), payload.end());
  send_raw(frame);
}

std::optional<std::vector<std::uint8_t>> Peer::read_frame() {
  std::vector<std::uint8_t> head(4);
  if (!read_exact(head)) return std::nullopt;
  const std::uint32_t length =
      head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t{head[3]} << 24;
  std::vector<std::uint8_t> payload(length);
  if (!read_exact(payload)) return std::nullopt;
  return payload;
}

std::optional<korvo_client::ServerMessage> Peer::read_message(std::uint32_t version) {
  auto payload = read_frame();
  if (!payload) return std::nullopt;
  auto msg = korvo_client::codec::decode_server(*payload, version);
  if (!msg) return std::nullopt;
  return *msg;
}

bool Peer::at_end() {
  std::uint8_t byte;
  return ::recv(fd_.get(), &byte, 1, 0) == 0;
}

std::vector<std::uint8_t> Peer::length_of(std::size_t n) {
  return bytes_of({static_cast<int>(n & 0xff), static_cast<int>(n >> 8 & 0xff),
                   static_cast<int>(n >> 16 & 0xff), static_cast<int>(n >> 24 & 0xff)});
}

bool Peer::read_exact(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t n = ::recv(fd_.get(), out.data(), out.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<ApiPeer> ApiPeer::connect(const fs::path& path) {
  std::optional<UniqueFd> fd = connect_unix(path);
  if (!fd) return std::nullopt;
  return ApiPeer(std::move(*fd));
}

bool ApiPeer::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ApiPeer::Got ApiPeer::read_for(std::chrono::milliseconds wait) {
  Got got;
  pollfd p{fd_.get(), POLLIN, 0};
  while (::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
    char buffer[4096];
    const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
    if (n <= 0) {
      got.closed = true;
      break;
    }
    got.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

const std::vector<std::uint8_t> kHello20 = bytes_of({4, 0, 0, 0, 0x00, 0x14, 0x9f, 0x2b});

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

FakeDaskoProgram::FakeDaskoProgram() {
  std::string pattern = "/tmp/fdk-XXXXXX";
  home_ = ::mkdtemp(pattern.data());
}

FakeDaskoProgram::~FakeDaskoProgram() {
  std::error_code ec;
  fs::remove_all(home_, ec);
}

void FakeDaskoProgram::TearDown() {
  std::vector<fs::path> pid_files{home_ / "fake-dasko.pid"};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(home_ / "sessions", ec)) {
    pid_files.push_back(entry.path() / "fake-dasko.pid");
  }
  for (const auto& file : pid_files) {
    int pid = 0;
    if (std::ifstream(file) >> pid && pid > 0 && is_fake_dasko(pid)) {
      ::kill(pid, SIGTERM);
      if (!eventually([&] { return !is_fake_dasko(pid); })) ::kill(pid, SIGKILL);
    }
  }
}

bool FakeDaskoProgram::is_fake_dasko(pid_t pid) {
  std::error_code ec;
  auto exe = fs::read_symlink(fmt::format("/proc/{}/exe", pid), ec);
  return !ec && exe == fs::canonical(FAKE_DASKO_PATH);
}

korvo_client::Command FakeDaskoProgram::command(std::initializer_list<std::string> args) const {
  korvo_client::Command cmd(FAKE_DASKO_PATH);
  for (const auto& a : args) cmd.arg(a);
  cmd.env("DASKO_HOME", home_.string()).env_remove("DASKO_SESSION").env_remove("FAKE_DASKO_LOG");
  if (script_) {
    cmd.env("FAKE_DASKO_SCRIPT", script_->string());
  } else {
    cmd.env_remove("FAKE_DASKO_SCRIPT");
  }
  return cmd;
}

Finished FakeDaskoProgram::run(std::initializer_list<std::string> args,
                               std::string_view input) const {
  return run_fake_dasko(command(args), input);
}

void FakeDaskoProgram::use_script(std::string_view json) {
  script_ = home_ / "script.json";
  write_file(*script_, json);
}

std::string FakeDaskoProgram::log_of(const fs::path& dir) const {
  std::ifstream in(dir / "fake-dasko.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace korvo_testing::fake_dasko
