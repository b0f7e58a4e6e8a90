// testing/fake_dasko/fake_dasko_program_test.cpp — the fake daemon program itself over real
// sockets: start, handshake, scripted steps, the request API, stop and delete.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/codec.h"
#include "korvo_client/command.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
namespace sm = korvo_client::server_message;
namespace cm = korvo_client::client_message;
using korvo_client::ClientMessage;
using korvo_client::KeyCode;
using korvo_client::ServerMessage;
using korvo_client::UniqueFd;
using korvo_protocol::frame::Cursor;
using ::testing::HasSubstr;

struct Finished {
  int status = -1;
  std::string err;
  std::string out;
};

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

// Runs fake-dasko with `args` and its environment changed as given, `input` on its stdin (small
// enough for a pipe's buffer); waits for it to exit.
Finished run_fake_dasko(const korvo_client::Command& command, std::string_view input = {}) {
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

// A client end of the session socket that reads frames with a time limit, so that a broken server
// fails the test instead of hanging it.
class Peer {
 public:
  static std::optional<Peer> connect(const fs::path& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      return std::nullopt;
    }
    const timeval limit{5, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return Peer(std::move(fd));
  }

  void send_raw(std::span<const std::uint8_t> bytes) {
    ASSERT_EQ(::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void send(const ClientMessage& msg) {
    std::vector<std::uint8_t> payload;
    korvo_client::codec::encode(msg, payload);
    std::vector<std::uint8_t> frame = length_of(payload.size());
    frame.insert(frame.end(), payload.begin(), payload.end());
    send_raw(frame);
  }
  // The next frame's payload; none at end of stream or after the time limit.
  std::optional<std::vector<std::uint8_t>> read_frame() {
    std::vector<std::uint8_t> head(4);
    if (!read_exact(head)) return std::nullopt;
    const std::uint32_t length =
        head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t{head[3]} << 24;
    std::vector<std::uint8_t> payload(length);
    if (!read_exact(payload)) return std::nullopt;
    return payload;
  }
  std::optional<ServerMessage> read_message(std::uint32_t version = 20) {
    auto payload = read_frame();
    if (!payload) return std::nullopt;
    auto msg = korvo_client::codec::decode_server(*payload, version);
    if (!msg) return std::nullopt;
    return *msg;
  }
  // Whether the server closed the connection (rather than sending more or staying silent).
  bool at_end() {
    std::uint8_t byte;
    return ::recv(fd_.get(), &byte, 1, 0) == 0;
  }

  static std::vector<std::uint8_t> length_of(std::size_t n) {
    return bytes_of({static_cast<int>(n & 0xff), static_cast<int>(n >> 8 & 0xff),
                     static_cast<int>(n >> 16 & 0xff), static_cast<int>(n >> 24 & 0xff)});
  }

 private:
  explicit Peer(UniqueFd fd) : fd_(std::move(fd)) {}
  bool read_exact(std::span<std::uint8_t> out) {
    while (!out.empty()) {
      const ssize_t n = ::recv(fd_.get(), out.data(), out.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out = out.subspan(static_cast<std::size_t>(n));
    }
    return true;
  }
  UniqueFd fd_;
};

const std::vector<std::uint8_t> kHello20 = bytes_of({4, 0, 0, 0, 0x00, 0x14, 0x9f, 0x2b});

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A daemon home of its own under /tmp (short enough for socket paths), and no server left
// running at the end, whatever failed.
class FakeDaskoProgram : public ::testing::Test {
 protected:
  FakeDaskoProgram() {
    std::string pattern = "/tmp/fdk-XXXXXX";
    home_ = ::mkdtemp(pattern.data());
  }
  ~FakeDaskoProgram() override {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  void TearDown() override {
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

  static bool is_fake_dasko(pid_t pid) {
    std::error_code ec;
    auto exe = fs::read_symlink(fmt::format("/proc/{}/exe", pid), ec);
    return !ec && exe == fs::canonical(FAKE_DASKO_PATH);
  }

  korvo_client::Command command(std::initializer_list<std::string> args) const {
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
  Finished run(std::initializer_list<std::string> args, std::string_view input = {}) const {
    return run_fake_dasko(command(args), input);
  }
  void use_script(std::string_view json) {
    script_ = home_ / "script.json";
    write_file(*script_, json);
  }

  fs::path session_dir(std::string_view name) const { return home_ / "sessions" / name; }
  fs::path socket(std::string_view name) const { return session_dir(name) / "dasko-client.sock"; }
  fs::path api_socket(std::string_view name) const { return session_dir(name) / "dasko.sock"; }
  std::string log_of(const fs::path& dir) const {
    std::ifstream in(dir / "fake-dasko.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log(std::string_view name) const { return log_of(session_dir(name)); }

  fs::path home_;
  std::optional<fs::path> script_;
};

TEST_F(FakeDaskoProgram, DemoServerGreetsEchoesTypingAndStops) {
  const Finished started = run({"--session", "work", "server", "start"});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(started.err, "");
  EXPECT_TRUE(fs::exists(session_dir("work") / "fake-dasko.pid"));

  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  // The handshake byte for byte: Welcome{20, none}, Ready{false}, EndpointIdentity{1, "work"}.
  EXPECT_EQ(peer->read_frame(), bytes_of({0x00, 0x14, 0x00}));
  EXPECT_EQ(peer->read_frame(), bytes_of({0x0b, 0x00}));
  EXPECT_EQ(peer->read_frame(), bytes_of({0x12, 0x01, 0x04, 'w', 'o', 'r', 'k'}));
  auto screen = peer->read_message();
  ASSERT_TRUE(screen);
  const auto* full = std::get_if<sm::FrameData>(&*screen);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->frame, demo_frame("work"));

  peer->send(cm::Key{{KeyCode::character(U'x')}});
  peer->send(cm::Key{{KeyCode::character(U'c'), korvo_client::kModControl}});  // not echoed
  peer->send(cm::Key{{KeyCode::character(U'y')}});
  for (const auto& [symbol, start, after] :
       {std::tuple{"x", 320u, Cursor{1, 4}}, std::tuple{"y", 321u, Cursor{2, 4}}}) {
    auto echo = peer->read_message();
    ASSERT_TRUE(echo);
    const auto* diff = std::get_if<sm::FrameDiff>(&*echo);
    ASSERT_NE(diff, nullptr);
    ASSERT_EQ(diff->diff.runs.size(), 1u);
    EXPECT_EQ(diff->diff.runs[0].start, start);
    EXPECT_EQ(diff->diff.runs[0].symbols, std::vector<korvo_protocol::frame::Symbol>{symbol});
    EXPECT_EQ(diff->diff.cursor, after);
  }

  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("start argv=--session work server start DASKO_HOME=" +
                              home_.string() + " DASKO_SESSION=<unset> COLORTERM="));
  EXPECT_THAT(text, HasSubstr("\naccept 1\nrecv 1 00149f2b Hello version=20 columns=159 rows=43\n"
                              "recv 1 010f78000000 Key code=Char(\"x\") modifiers=0 kind=Press "
                              "state=0\n"));

  const Finished stopped = run({"session", "stop", "work"});
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(session_dir("work") / "fake-dasko.pid"));
  EXPECT_TRUE(peer->at_end());
  EXPECT_TRUE(log("work").ends_with("closed 1\nstopped\n"));

  const Finished again = run({"session", "stop", "work"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "no server is running for session work");
}

TEST_F(FakeDaskoProgram, DefaultSessionAcceptsBothVersionsAndRefusesOthers) {
  ASSERT_EQ(run({"server", "start"}).status, 0);
  const fs::path path = home_ / "dasko-client.sock";
  for (std::uint32_t offered : {20u, 18u}) {
    SCOPED_TRACE(offered);
    auto peer = Peer::connect(path);
    ASSERT_TRUE(peer);
    peer->send(cm::Hello{offered, 80, 24});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Welcome{offered, std::nullopt}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Ready{false}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::EndpointIdentity{1, "default"}));
    auto screen = peer->read_message(offered);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(std::holds_alternative<sm::FrameData>(*screen));
  }
  auto refused = Peer::connect(path);
  ASSERT_TRUE(refused);
  refused->send(cm::Hello{19, 80, 24});
  EXPECT_EQ(refused->read_message(),
            ServerMessage(sm::Welcome{20, "protocol version mismatch: expected 20, got 19"}));
  EXPECT_TRUE(refused->at_end());
  EXPECT_THAT(log_of(home_), HasSubstr("start argv=server start "));
}

TEST_F(FakeDaskoProgram, ScriptedConnectionPlaysItsSteps) {
  use_script(R"({"ready": true, "session": "other", "boot_id": 7, "steps": [
      {"wait_client_frames": 1},
      {"notice": "hi"},
      {"raw_hex": "02000000 04 03"},
      {"padded_notice": {"text": "x", "frame_length": 100}},
      {"frame": {"width": 2, "height": 1, "rows": ["ab"],
                 "hyperlinks": [{"start": 0, "end": 1, "uri": "u"}]}},
      {"wait_client_frames": 5, "timeout_ms": 20},
      {"close": true}]})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  for (std::uint32_t offered : {20u, 18u}) {
    SCOPED_TRACE(offered);
    auto peer = Peer::connect(socket("work"));
    ASSERT_TRUE(peer);
    peer->send(cm::Hello{offered, 80, 24});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Welcome{offered, std::nullopt}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Ready{true}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::EndpointIdentity{7, "other"}));
    peer->send(cm::TerminalColors{});
    // The colours answer belongs to the handshake: the wait needs one frame more.
    peer->send(cm::Paste{"p"});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Notice{"hi"}));
    EXPECT_EQ(peer->read_frame(), bytes_of({0x04, 0x03}));  // cut short: input ends early
    auto padded = peer->read_frame();
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->size(), 100u);
    EXPECT_EQ(korvo_client::codec::decode_server(*padded).value(), ServerMessage(sm::Notice{"x"}));
    auto screen = peer->read_message(offered);
    ASSERT_TRUE(screen);
    const auto* full = std::get_if<sm::FrameData>(&*screen);
    ASSERT_NE(full, nullptr);
    // Under version 18 a frame travels without its hyperlinks.
    EXPECT_EQ(full->frame.hyperlinks.size(), offered == 18 ? 0u : 1u);
    EXPECT_TRUE(peer->at_end());
  }
  ASSERT_TRUE(eventually([&] { return log("work").ends_with("closed 2\n"); }));
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("recv 1 0c00 TerminalColors colors=absent\n"
                              "recv 1 030170 Paste text=\"p\"\n"));
  EXPECT_THAT(text, HasSubstr("timeout 1 waiting for 5 client frames, got 1\nclosed 1\n"));
}

TEST_F(FakeDaskoProgram, ExitStepTakesTheWholeServerDown) {
  use_script(R"({"steps": [{"exit": true}]})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const auto pid_file = session_dir("work") / "fake-dasko.pid";
  int pid = 0;
  ASSERT_TRUE(std::ifstream(pid_file) >> pid);
  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(peer->read_frame());
  EXPECT_TRUE(peer->at_end());
  EXPECT_TRUE(eventually([&] { return !is_fake_dasko(pid); }));
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(pid_file));
}

TEST_F(FakeDaskoProgram, StartFailuresExplainThemselves) {
  const struct {
    std::string_view script;
    std::vector<std::string> args;
    int status;
    std::string_view err;
  } kCases[] = {
      {R"({"steps": [{"nap": 1}]})", {"server", "start"}, 1, R"(: steps[0]: unknown step "nap")"},
      {R"({"start": {"fail": "disk full"}})", {"server", "start"}, 1, "disk full"},
      {"{}", {"--session", "a b", "server", "start"}, 2, "invalid session name: a b"},
      {"{}", {"session", "stop", ".."}, 2, "invalid session name: .."},
      {"{}", {"server"}, 2, "usage: fake-dasko"},
      {"{}", {"--session", "w", "session", "stop", "w"}, 2, "usage: fake-dasko"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    use_script(c.script);
    korvo_client::Command cmd = command({});
    for (const auto& a : c.args) cmd.arg(a);
    const Finished done = run_fake_dasko(cmd);
    EXPECT_EQ(done.status, c.status);
    EXPECT_THAT(done.err, HasSubstr(c.err));
    if (c.status == 1) {
      EXPECT_EQ(done.err.find('\n'), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(home_ / "dasko-client.sock"));
}

TEST_F(FakeDaskoProgram, StartThatNeverBindsExitsZero) {
  use_script(R"({"start": {"exit_without_socket": true}})");
  EXPECT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_THAT(log("work"), HasSubstr("start argv=--session work server start"));
}

TEST_F(FakeDaskoProgram, SlowStartBindsAfterItsDelay) {
  // Long enough that the start command (slow under the sanitizers) is surely back before it.
  use_script(R"({"start": {"bind_delay_ms": 2500}})");
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_TRUE(eventually([&] { return Peer::connect(socket("work")).has_value(); }));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, SecondServerForTheSameSessionIsRefused) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const Finished second = run({"--session", "work", "server", "start"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "a server already listens on " + socket("work").string());
  // The first one still serves.
  EXPECT_TRUE(Peer::connect(socket("work")));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, StaleSocketFileIsReplaced) {
  fs::create_directories(session_dir("work"));
  {
    // Bound and closed: the file stays, nobody listens.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket("work").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_TRUE(Peer::connect(socket("work")));
}

TEST_F(FakeDaskoProgram, LongHomeListensOnTheShortSocketPath) {
  const std::string name(64, 's');
  const fs::path expected = korvo_client::discovery::client_socket_path_under(home_, name);
  ASSERT_EQ(expected.parent_path(), korvo_client::discovery::short_socket_dir());
  ASSERT_EQ(run({"--session", name, "server", "start"}).status, 0);
  struct stat st {};
  ASSERT_EQ(::lstat(expected.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto peer = Peer::connect(expected);
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  EXPECT_TRUE(peer->read_frame());
  EXPECT_EQ(run({"session", "stop", name}).status, 0);
  EXPECT_FALSE(fs::exists(expected));
}

TEST_F(FakeDaskoProgram, DeleteStopsTheServerAndRemovesTheSession) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  int pid = 0;
  ASSERT_TRUE(std::ifstream(session_dir("work") / "fake-dasko.pid") >> pid);
  EXPECT_EQ(run({"session", "delete", "work"}).status, 0);
  EXPECT_FALSE(is_fake_dasko(pid));
  EXPECT_FALSE(fs::exists(session_dir("work")));
  // Nothing running is no error for delete.
  fs::create_directories(session_dir("idle"));
  EXPECT_EQ(run({"session", "delete", "idle"}).status, 0);
  EXPECT_FALSE(fs::exists(session_dir("idle")));
}

// A client end of the API socket: writes bytes and reads what comes back, with time limits.
class ApiPeer {
 public:
  static std::optional<ApiPeer> connect(const fs::path& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      return std::nullopt;
    }
    return ApiPeer(std::move(fd));
  }
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // What arrives within `wait` of the last byte; `closed` when the server ended the stream.
  struct Got {
    std::string bytes;
    bool closed = false;
  };
  Got read_for(std::chrono::milliseconds wait) {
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

 private:
  explicit ApiPeer(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// Long enough for a local server to answer; a reply that stays away this long is taken as none.
constexpr std::chrono::milliseconds kQuiet{150};
constexpr std::chrono::milliseconds kReplyWait{5000};

TEST_F(FakeDaskoProgram, ApiSocketAnswersEachReplyKindAndLogsTheRequest) {
  use_script(R"({"api": {"replies": {
      "r": {"result": {"ok": true}}, "e": {"error": {"code": "busy", "message": "later"}},
      "l": {"line": "{broken"}, "w": {"raw": "{\"id\":\"1\"}"}, "s": {"silence": true},
      "f": {"lines": ["{\"event\":\"a\",\"sequence\":4}", "{\"event\":\"b\"}"], "keep_open": true},
      "g": {"lines": ["x", "y"]}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const struct {
    std::string_view method;
    std::string_view reply;
    bool closed;
  } kCases[] = {
      {"r", "{\"id\":\"1\",\"result\":{\"ok\":true}}\n", true},
      {"e", "{\"id\":\"1\",\"error\":{\"code\":\"busy\",\"message\":\"later\"}}\n", true},
      {"l", "{broken\n", true},
      {"w", "{\"id\":\"1\"}", true},
      {"s", "", false},
      {"f", "{\"event\":\"a\",\"sequence\":4}\n{\"event\":\"b\"}\n", false},
      {"g", "x\ny\n", true},
      {"other",
       "{\"id\":\"1\",\"error\":{\"code\":\"unknown_method\",\"message\":\"unknown method "
       "other\"}}\n",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    auto peer = ApiPeer::connect(api_socket("work"));
    ASSERT_TRUE(peer);
    ASSERT_TRUE(
        peer->send(fmt::format("{{\"id\":\"1\",\"method\":\"{}\",\"params\":{{}}}}\n", c.method)));
    const auto got = peer->read_for(c.closed ? kReplyWait : kQuiet);
    EXPECT_EQ(got.bytes, c.reply);
    EXPECT_EQ(got.closed, c.closed);
  }
  // Logged exactly as sent, bytes after the line feed left out, numbered per API connection.
  auto peer = ApiPeer::connect(api_socket("work"));
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->send("{ \"method\" : \"r\" }\nextra"));
  EXPECT_EQ(peer->read_for(kReplyWait).bytes, "{\"id\":null,\"result\":{\"ok\":true}}\n");
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"r\",\"params\":{}}\n"));
  EXPECT_THAT(text, HasSubstr("\napi 9 { \"method\" : \"r\" }\n"));
  // Silent and open connections do not keep the server from stopping.
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
  EXPECT_FALSE(fs::exists(api_socket("work")));
}

TEST_F(FakeDaskoProgram, OverlongRequestLineIsClosedUnanswered) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  for (std::size_t size : {kMaxRequestLine, kMaxRequestLine + 1}) {
    SCOPED_TRACE(size);
    auto peer = ApiPeer::connect(api_socket("work"));
    ASSERT_TRUE(peer);
    // The server may close before the whole line is in; a failed send is part of the outcome.
    peer->send(std::string(size, ' ') + "\n");
    const auto got = peer->read_for(kReplyWait);
    EXPECT_TRUE(got.closed);
    // Blanks are no request, but a line within the limit still gets its answer.
    EXPECT_EQ(got.bytes.empty(), size > kMaxRequestLine);
  }
  EXPECT_THAT(log("work"), HasSubstr("api 2 refused: request line longer than 1048576 bytes\n"));
}

TEST_F(FakeDaskoProgram, DemoAnswersTheCurrentPane) {
  ASSERT_EQ(run({"server", "start"}).status, 0);
  auto peer = ApiPeer::connect(home_ / "dasko.sock");
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->send("{\"id\":\"5\",\"method\":\"pane.current\",\"params\":{}}\n"));
  EXPECT_EQ(peer->read_for(kReplyWait).bytes, "{\"id\":\"5\",\"result\":{\"pane\":\"%1\"}}\n");
}

TEST_F(FakeDaskoProgram, UhpProxyRelaysOneRequest) {
  use_script(R"({"api": {"replies": {"g": {"lines": ["one", "two"]}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const Finished relayed =
      run({"--session", "work", "uhp", "proxy"}, "{\"id\":\"1\",\"method\":\"g\"}\nnot sent\n");
  EXPECT_EQ(relayed.status, 0) << relayed.err;
  EXPECT_EQ(relayed.out, "one\ntwo\n");
  EXPECT_EQ(relayed.err, "");
  EXPECT_THAT(log("work"), HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"g\"}\n"));
  EXPECT_THAT(log("work"), ::testing::Not(HasSubstr("not sent")));

  const Finished missing = run({"--session", "idle", "uhp", "proxy"}, "{}\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "no Dasko server for session idle");
  EXPECT_EQ(missing.out, "");
  const Finished no_default = run({"uhp", "proxy"}, "{}\n");
  EXPECT_EQ(no_default.err, "no Dasko server for session default");
}

// The bridge a remote window attaches through: no server runs yet, so it starts one, then passes
// the handshake both ways and ends when the server closes after the client went away.
TEST_F(FakeDaskoProgram, RemoteClientBridgeStartsTheServerAndRelaysBothWays) {
  use_script(R"({"steps": [{"notice": "hi"}]})");
  const std::string hello(kHello20.begin(), kHello20.end());
  const Finished bridged = run({"--session", "work", "remote-client-bridge"}, hello);
  EXPECT_EQ(bridged.status, 0) << bridged.err;
  const auto handshake = bytes_of({3,   0, 0, 0, 0x00, 0x14, 0x00,  // Welcome 20
                                   2,   0, 0, 0, 0x0b, 0x00,        // Ready
                                   7,   0, 0, 0, 0x12, 0x01, 0x04, 'w', 'o', 'r',
                                   'k', 4, 0, 0, 0,    0x04, 0x02, 'h', 'i'});  // Notice "hi"
  EXPECT_EQ(bridged.out, std::string(handshake.begin(), handshake.end()));
  EXPECT_THAT(log("work"), HasSubstr("recv 1 00149f2b Hello version=20 columns=159 rows=43\n"));
  EXPECT_TRUE(fs::exists(socket("work")));  // the server it started keeps running

  const Finished bad = run({"--session", "a b", "remote-client-bridge"});
  EXPECT_EQ(bad.status, 2);
}

// The SSH endpoint for real: ssh is the stand-in, the remote daemon binary is fake-dasko, and the
// request travels through its proxy to the session's API socket.
TEST_F(FakeDaskoProgram, ControlRequestOverSshReachesTheRemoteSession) {
  use_script(R"({"api": {"replies": {"pane.current": {"result": {"pane": "%7"}}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  ScopedEnv env({{"DASKO_SSH", FAKE_SSH_PATH}, {"DASKO_HOME", home_.string()}});
  namespace control = korvo_client::control;
  control::ControlClient client(control::Endpoint(
      control::SshEndpoint{korvo_client::transport::SshTarget{"host", FAKE_DASKO_PATH, "work"}}));
  auto reply = client.request("pane.current", korvo_client::Json::object());
  ASSERT_TRUE(reply) << reply.error().message();
  EXPECT_EQ(*reply, (korvo_client::Json{{"pane", "%7"}}));
  EXPECT_THAT(log("work"),
              HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"pane.current\",\"params\":{}}\n"));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
