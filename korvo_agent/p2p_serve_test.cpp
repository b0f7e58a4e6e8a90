// Tests of `korvo-agent serve --p2p` as a program on 127.0.0.1: a korvo-relay, the fake daemon as
// --binary, and p2p-peer as the paired device. The start-up output in each mode, the start-up
// failures, admission and the three protocols, the bridge while the daemon is missing, the
// machine name from stand-in tools, and the shutdown on SIGTERM with a device connected.
#include "korvo_agent/p2p_serve.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/machine_name.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/json.h"
#include "korvo_p2p/ticket.h"
#include "testing/regex_match.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace korvo_agent::p2p {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(15);

// A program running in the background with its output in files.
class Background {
 public:
  Background(const fs::path& dir, std::string name, std::vector<std::string> argv, const Env& env)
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
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }
  // Waits until `pattern` matches somewhere in standard output (or error); its first group.
  std::string await(const std::string& pattern, bool in_err = false) const {
    for (auto end = Clock::now() + kPatience; Clock::now() < end;) {
      const std::string text = in_err ? err() : out();
      if (auto found = korvo_testing::regex_first_match(text, pattern)) return *found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no " << pattern << " in\n" << out() << "\n" << err();
    return {};
  }
  // Sends `signal` and waits for the exit; the exit status, -1 after a signal.
  int stop(int signal = SIGTERM) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Waits for the program to end by itself; its exit status, or nothing after kPatience.
  std::optional<int> wait_exit() {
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

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

struct Relay {
  Background process;
  std::string url;
  explicit Relay(const fs::path& dir)
      : process(dir, "relay", {KORVO_RELAY_PATH, "--listen", "127.0.0.1:0"}, {}),
        url("http://" + process.await("(127\\.0\\.0\\.1:[0-9]+)")) {}
};

struct PeerRun {
  int status = -1;
  std::string out;
  std::string err;
};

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

// One request line to the admin socket and its reply, discarded when none came (the socket's
// file exists a moment before the agent listens on it).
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
  return korvo_client::Json::parse(reply, nullptr, false);
}

korvo_client::Json admin_request(const fs::path& socket_path, const std::string& line) {
  auto parsed = try_admin_request(socket_path, line);
  EXPECT_FALSE(parsed.is_discarded()) << "no reply to " << line;
  return parsed;
}

// The agent under test, in its own HOME, with the fake daemon unless told otherwise.
struct Agent {
  const fs::path home;
  Background process;

  Agent(const fs::path& home_dir, std::vector<std::string> words, Env env = {})
      : home(home_dir),
        process(home_dir, "agent", argv(std::move(words)), with_home(home_dir, env)) {}

  static std::vector<std::string> argv(std::vector<std::string> words) {
    std::vector<std::string> out = {KORVO_AGENT_PATH, "serve", "--p2p"};
    out.insert(out.end(), words.begin(), words.end());
    if (std::find(words.begin(), words.end(), "--binary") == words.end()) {
      out.insert(out.end(), {"--binary", FAKE_DASKO_PATH});
    }
    return out;
  }
  static Env with_home(const fs::path& home, Env env) {
    env.emplace_back("HOME", home.string());
    env.emplace_back("KORVO_PUSH_URL", "");
    return env;
  }
  fs::path state() const { return home / ".korvo" / "agent"; }
  std::string ticket() const { return process.await("ticket:      (endpoint[a-z0-9]+)\n"); }
  // Waits until the admin socket answers, which is the end of the start-up.
  korvo_client::Json status() const {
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
};

TEST(Gate, AdmitsAnyoneOnTheDeviceProtocolAndOnlyEnrolledDevicesElsewhere) {
  TempDir dir;
  const auto enrolled = korvo_p2p::SecretKey::generate().public_id();
  const auto stranger = korvo_p2p::SecretKey::generate().public_id();
  write_file(dir.path() / "devices.json",
             korvo_client::Json{{"devices", {{{"endpoint_id", enrolled.to_string()}}}}}.dump());
  auto auth = enroll::AuthState::load("", dir.path() / "devices.json", {}, enroll::kCodeLifetime);
  ASSERT_TRUE(auth) << auth.error().message();
  const Gate gate{*auth};
  const struct {
    const korvo_p2p::EndpointId* id;
    std::string_view alpn;
    bool admitted;
  } kCases[] = {
      {&stranger, "dasko/agent/1", true}, {&stranger, "dasko/hub/1", false},
      {&stranger, "dasko/uhp/1", false},  {&stranger, "dasko/agent/1x", false},
      {&enrolled, "dasko/hub/1", true},   {&enrolled, "dasko/uhp/1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.alpn);
    const auto answer = gate(*c.id, c.alpn);
    EXPECT_EQ(answer.accept, c.admitted);
    if (!c.admitted) {
      EXPECT_EQ(answer.code, 403u);
      EXPECT_EQ(answer.reason, "device not enrolled");
    }
  }
}

// Stand-in tools on PATH: `name` runs `body` as a shell script.
void stand_in(const fs::path& bin, const std::string& name, const std::string& body) {
  write_file(bin / name, "#!/bin/sh\n" + body + "\n");
  fs::permissions(bin / name, fs::perms::owner_all);
}

TEST(MachineName, PrettyNameThenHostNameThenThisMachine) {
  const struct {
    std::string hostnamectl;
    std::string hostname;
    std::string name;
  } kCases[] = {
      {"echo \"  Ada's laptop  \"", "echo ada", "Ada's laptop"},
      {"exit 1", "printf ' ada-box\\n'", "ada-box"},
      {"echo '   '", "echo ada", "ada"},
      {"exit 1", "printf '  \\n\\t'", "this machine"},
      {"printf '\\377\\n'", "exit 3", "this machine"},  // not UTF-8
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir bin;
    stand_in(bin.path(), "hostnamectl", c.hostnamectl);
    stand_in(bin.path(), "hostname", c.hostname);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(machine_name(), c.name);
    ::setenv("PATH", saved.c_str(), 1);
  }
  EXPECT_EQ(command_text("/nonexistent/tool", {}), std::nullopt);
}

TEST(ServeP2p, StartUpOutputInEachMode) {
  TempDir dir;
  Relay relay(dir.path());
  const std::string id_re = "endpoint id: [0-9a-f]{64}\nticket:      endpoint[a-z2-7]+\n";
  {
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(),
                                             id_re + "enroll:      [0-9A-F]{4}(-[0-9A-F]{4}){3}\n"))
        << agent.process.out();
    EXPECT_TRUE(korvo_testing::regex_finds(
        agent.process.err(), "korvo-agent: the enrollment code expires at unix [0-9]+\n"));
    EXPECT_EQ(agent.process.err().find("no relay configured"), std::string::npos);
    EXPECT_EQ(agent.process.stop(), 0);
  }
  {
    // As the service, no code reaches either stream, also one minted and used afterwards.
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url, "--service"});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
    const auto minted = admin_request(agent.state() / "agent.sock", R"({"type":"new_code"})");
    const std::string code = minted.value("code", "");
    ASSERT_FALSE(code.empty());
    const auto enrolled = peer(home.path() / "peer.key", agent.ticket(), "dasko/agent/1",
                               {R"({"type":"enroll","code":")" + code + R"(","label":"p"})"});
    EXPECT_NE(enrolled.out.find(R"("type":"enrolled")"), std::string::npos) << enrolled.err;
    EXPECT_EQ(agent.process.stop(), 0);
    EXPECT_EQ((agent.process.out() + agent.process.err()).find(code), std::string::npos);
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
  }
  {
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url, "--allow", std::string(64, 'a')});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
    EXPECT_NE(agent.process.err().find("korvo-agent: enrollment is disabled by --allow\n"),
              std::string::npos);
    EXPECT_EQ(agent.process.stop(), 0);
  }
}

TEST(ServeP2p, WithoutRelayStartsDirectOnlyAndDevicesReachTheDirectAddress) {
  TempDir home;
  // With KORVO_PUSH_URL empty push is off: a push.json that would block whoever opens it (a pipe
  // with no writer) must not hold the start-up up.
  fs::create_directories(home.path() / ".korvo" / "agent");
  ASSERT_EQ(::mkfifo((home.path() / ".korvo" / "agent" / "push.json").c_str(), 0600), 0);
  Agent agent(home.path(), {});
  agent.status();
  EXPECT_NE(agent.process.err().find(std::string(kDirectOnlyNotice) + "\n"), std::string::npos);
  const auto status =
      peer(home.path() / "peer.key", agent.ticket(), "dasko/agent/1", {R"({"type":"status"})"});
  EXPECT_EQ(status.out, "{\"type\":\"status\",\"devices\":0}\n") << status.err;
  EXPECT_EQ(agent.process.stop(), 0);
}

TEST(ServeP2p, CommandLineRelayReplacesTheSettingsRelay) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  // The settings name a relay that is not running: using it would time the start-up out.
  write_file(home.path() / ".korvo" / "settings.json", R"({"relay":{"url":"http://127.0.0.1:9"}})");
  Agent agent(home.path(), {"--relay", relay.url});
  agent.status();
  auto addr = korvo_p2p::parse_ticket(agent.ticket());
  ASSERT_TRUE(addr);
  ASSERT_TRUE(addr->relay);
  EXPECT_EQ(addr->relay->text(), relay.url + "/");
  EXPECT_EQ(agent.process.stop(), 0);
}

TEST(ServeP2p, StartUpFailures) {
  TempDir dir;
  // A port that was free a moment ago: a relay that is down.
  std::string down;
  {
    Relay gone(dir.path());
    down = gone.url;
    gone.process.stop(SIGKILL);
  }
  const struct {
    std::vector<std::string> words;
    std::string err;
    std::chrono::seconds at_least;
  } kCases[] = {
      {{"--relay", down}, "Error: the endpoint's start-up timed out\n", std::chrono::seconds(4)},
      {{"--relay", "ftp://x"},
       "Error: peer-to-peer transport error: invalid relay `ftp://x`: ",
       std::chrono::seconds(0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    TempDir home;
    const auto started = Clock::now();
    korvo_client::Command command(KORVO_AGENT_PATH);
    for (const auto& w : Agent::argv(c.words)) {
      if (w != KORVO_AGENT_PATH) command.arg(w);
    }
    command.env("HOME", home.path().string());
    auto done = korvo_client::child_process::run(command);
    ASSERT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(done->wait_status) && WEXITSTATUS(done->wait_status) == 1);
    EXPECT_TRUE(done->stderr_bytes.starts_with(c.err)) << done->stderr_bytes;
    EXPECT_GE(Clock::now() - started, c.at_least);
    EXPECT_EQ(done->stdout_bytes, "");
  }
}

TEST(ServeP2p, AdmissionEnrollmentAndTheThreeProtocols) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  // A failing hostnamectl and a hostname printing blanks leave the name "this machine".
  const fs::path bin = home.path() / "bin";
  stand_in(bin, "hostnamectl", "exit 1");
  stand_in(bin, "hostname", "echo '   '");
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  Agent agent(home.path(), {"--relay", relay.url}, {{"PATH", path}});
  EXPECT_EQ(agent.status().value("label", ""), "this machine");
  const std::string ticket = agent.ticket();
  const std::string code = agent.process.await("enroll:      ([0-9A-F-]+)\n");
  const fs::path key = home.path() / "phone.key";

  for (std::string_view alpn : {"dasko/hub/1", "dasko/uhp/1"}) {
    SCOPED_TRACE(alpn);
    const auto refused = peer(key, ticket, alpn, {R"({"id":1,"method":"hub.machines"})"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("closed by peer: 403 device not enrolled"), std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(peer(key, ticket, "dasko/agent/1", {R"({"type":"status"})"}).out,
            "{\"type\":\"status\",\"devices\":0}\n");
  const auto enrolled = peer(key, ticket, "dasko/agent/1",
                             {R"({"type":"enroll","code":")" + code + R"(","label":"phone"})"});
  EXPECT_NE(enrolled.out.find(R"("type":"enrolled")"), std::string::npos) << enrolled.err;
  agent.process.await("gateway is up", true);
  const auto token = peer(key, ticket, "dasko/agent/1", {R"({"type":"token"})"});
  EXPECT_TRUE(korvo_testing::regex_matches(token.out, R"(\{"type":"token","token":"[^"]+"\}\n)"))
      << token.out << token.err;
  const auto machines = peer(key, ticket, "dasko/hub/1", {R"({"id":1,"method":"hub.machines"})"});
  EXPECT_NE(machines.out.find(R"("id":"local")"), std::string::npos) << machines.err;
  EXPECT_NE(machines.out.find(R"("label":"this machine")"), std::string::npos) << machines.out;

  // Three streams on one connection, all written before any is read, echoed by the gateway.
  const auto echoed =
      peer(key, ticket, "dasko/uhp/1",
           {R"({"id":1,"method":"a"})", R"({"id":2,"method":"b"})", R"({"id":3,"method":"c"})"});
  EXPECT_EQ(echoed.out,
            "{\"id\":1,\"result\":{\"method\":\"a\",\"params\":null}}\n"
            "{\"id\":2,\"result\":{\"method\":\"b\",\"params\":null}}\n"
            "{\"id\":3,\"result\":{\"method\":\"c\",\"params\":null}}\n")
      << echoed.err;

  // A device enrolled at view reads the forbidden line on "dasko/uhp/1".
  const auto view =
      admin_request(agent.state() / "agent.sock", R"({"type":"new_code","level":"view"})");
  const fs::path view_key = home.path() / "viewer.key";
  peer(view_key, ticket, "dasko/agent/1",
       {R"({"type":"enroll","code":")" + view.value("code", "") + R"(","label":"v"})"});
  EXPECT_EQ(
      peer(view_key, ticket, "dasko/uhp/1", {"{}"}).out,
      R"({"error":{"code":"forbidden","message":"a view device cannot open terminal streams"}})"
      "\n");
  EXPECT_EQ(agent.process.stop(), 0);

  // The same devices against an agent whose daemon binary is missing.
  Agent missing(home.path(), {"--relay", relay.url, "--binary", (home.path() / "nope").string()});
  for (auto end = Clock::now() + kPatience;
       missing.status()["gateway"]["error"].is_null() && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(peer(key, missing.ticket(), "dasko/uhp/1", {"{}"}).out,
            R"({"error":{"code":"unavailable","message":"could not find the `dasko` binary"}})"
            "\n");
  EXPECT_EQ(missing.process.stop(), 0);
}

TEST(ServeP2p, SigtermWithADeviceConnectedShutsDownInOrder) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  // A wrapper that records the gateway's pid, then becomes the fake daemon.
  const fs::path pid_file = home.path() / "gateway.pid";
  const fs::path wrapper = home.path() / "dasko";
  write_file(wrapper, "#!/bin/sh\necho $$ > '" + pid_file.string() + "'\nexec '" + FAKE_DASKO_PATH +
                          "' \"$@\"\n");
  fs::permissions(wrapper, fs::perms::owner_all);
  Agent agent(home.path(), {"--relay", relay.url, "--binary", wrapper.string()});
  agent.status();
  agent.process.await("gateway is up", true);
  const std::string code = agent.process.await("enroll:      ([0-9A-F-]+)\n");
  const fs::path key = home.path() / "phone.key";
  peer(key, agent.ticket(), "dasko/agent/1",
       {R"({"type":"enroll","code":")" + code + R"(","label":"phone"})"});
  Background held(home.path(), "held",
                  {P2P_PEER_PATH, "--key", key.string(), "--ticket", agent.ticket(), "--alpn",
                   "dasko/hub/1", "--hold"},
                  {});
  held.await("connected", true);

  EXPECT_EQ(agent.process.stop(), 0);
  EXPECT_FALSE(fs::exists(agent.state() / "agent.sock"));
  // The device sees its connection end (how the close is reported is the transport's).
  EXPECT_EQ(held.wait_exit(), 3) << held.err();
  pid_t gateway = 0;
  std::ifstream(pid_file) >> gateway;
  ASSERT_GT(gateway, 0);
  EXPECT_NE(::kill(gateway, 0), 0);
}

}  // namespace
}  // namespace korvo_agent::p2p
