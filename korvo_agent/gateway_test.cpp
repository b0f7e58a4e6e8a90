#include "korvo_agent/gateway.h"

#include <signal.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "korvo_agent/internal/net.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;

TEST(AccessOptions, BuildsTheGatewayCommandInOrder) {
  AccessOptions all{"work", 30, true, true, true};
  EXPECT_EQ(all.command("/bin/dasko").argv(),
            (std::vector<std::string>{"/bin/dasko", "--session", "work", "uhp", "access",
                                      "--machines", "--control", "--ttl", "30", "--no-expiry"}));
  EXPECT_EQ(AccessOptions{}.command("dasko").argv(),
            (std::vector<std::string>{"dasko", "uhp", "access"}));
}

TEST(Descriptor, ReadsEachFieldByItsRules) {
  const struct {
    std::string_view line;
    std::string address;
    std::string version;
  } kCases[] = {
      {R"({"endpoint":{"host":"::1","port":7000},"address":"x:1","code":"c"})", "::1:7000", ""},
      {R"({"endpoint":{"port":7000},"code":"c"})", "127.0.0.1:7000", ""},
      {R"({"endpoint":{"host":"h","port":"7"},"address":"tcp://10.0.0.2:9/","code":"c"})",
       "10.0.0.2:9", ""},
      {R"({"address":"http://h:1//","code":"c"})", "h:1", ""},
      {R"({"address":"https://h:1","code":"c"})", "https://h:1", ""},
      {R"({"address":"h:1","code":"c","protocol":{"major":1,"minor":2}})", "h:1", "dasko-uhp 1.2"},
      {R"({"address":"h:1","code":"c","protocol":{"name":"x","major":3,"minor":4}})", "h:1",
       "x 3.4"},
      {R"({"address":"h:1","code":"c","protocol":{"major":1},"protocol_version":"p",
           "version":"v"})",
       "h:1", "p"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto d = Descriptor::parse(c.line);
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(d->address, c.address);
    EXPECT_EQ(d->version, c.version);
  }
}

TEST(Descriptor, AuthorityScopesAndFeatures) {
  auto d = Descriptor::parse(
      R"({"address":"h:1","pairing_code":"p","expires_at":5,"scopes":["top"],)"
      R"("authority":{"mode":"control","scopes":["a",1,"b"],"expires_at":18446744073709551615,)"
      R"("expires_on_close":true},"features":{"machines":true}})");
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->pairing_code, "p");
  EXPECT_EQ(d->mode, "control");
  EXPECT_EQ(d->scopes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d->expires_at, 18446744073709551615ULL);
  EXPECT_TRUE(d->expires_on_close);
  EXPECT_TRUE(d->machines);

  // A top-level expires_at never counts; scopes inside authority that are not a list hide the
  // top-level list.
  auto plain = Descriptor::parse(
      R"({"address":"h:1","code":"p","expires_at":5,"scopes":["top"],"access_mode":"m",)"
      R"("authority":{"scopes":"x","expires_at":-1}})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->expires_at, std::nullopt);
  EXPECT_TRUE(plain->scopes.empty());
  EXPECT_EQ(plain->mode, "m");
  EXPECT_FALSE(plain->expires_on_close);
}

TEST(Descriptor, FailuresNameWhatIsMissing) {
  const struct {
    std::string_view line;
    std::string_view text;
  } kCases[] = {
      {R"([1])", "the gateway descriptor is missing `endpoint.host/port`"},
      {R"({"endpoint":{"host":"h"},"code":"c"})",
       "the gateway descriptor is missing `endpoint.host/port`"},
      {R"({"address":"h:1","pairing":{"code":5},"pairing_code":"p"})",
       "the gateway descriptor is missing `pairing.code`"},
      {R"({"address":"h:1"})", "the gateway descriptor is missing `pairing.code`"},
      {R"({"address":)",
       "could not parse the gateway descriptor: EOF while parsing a value at "
       "line 1 column 11"},
      {R"({} x)",
       "could not parse the gateway descriptor: trailing characters at line 1 "
       "column 4"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto d = Descriptor::parse(c.line);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().message(), c.text);
  }
}

// A stand-in gateway: a shell script in a temp dir.
fs::path script(const TempDir& dir, std::string_view name, std::string_view body) {
  const fs::path path = dir.path() / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST(GatewayStart, FakeDaemonGatewayStartsPairsAndIsKilledWhenDropped) {
  auto gateway =
      Gateway::start(FAKE_DASKO_PATH, AccessOptions{std::nullopt, 60, false, true, false});
  ASSERT_TRUE(gateway) << gateway.error().message();
  EXPECT_TRUE(gateway->descriptor().address.starts_with("127.0.0.1:"));
  EXPECT_EQ(gateway->descriptor().mode, "control");
  EXPECT_EQ(gateway->descriptor().version, "dasko-uhp 1.0");
  EXPECT_TRUE(gateway->descriptor().expires_at.has_value());
  auto token = pair(*gateway);
  ASSERT_TRUE(token) << token.error().message();
  EXPECT_EQ(*token, fmt::format("token-{}", gateway->pid()));
  const pid_t pid = gateway->pid();
  EXPECT_EQ(gateway->has_exited(), false);
  gateway = std::unexpected(Error(error::NoDescriptor{}));
  EXPECT_FALSE(alive(pid));
}

TEST(GatewayStart, FailuresLeaveNoChildRunning) {
  TempDir dir;
  const fs::path pid_file = dir.path() / "pid";
  const struct {
    std::string_view body;
    std::string_view text;
  } kCases[] = {
      {"echo $$ > PID; exit 0", "the gateway closed before printing a descriptor"},
      {"echo $$ > PID; echo '   '; sleep 30", "the gateway closed before printing a descriptor"},
      {"echo $$ > PID; echo '{\"address\":\"h:1\"}'; sleep 30",
       "the gateway descriptor is missing `pairing.code`"},
      {"echo $$ > PID; echo 'not json'; sleep 30",
       "could not parse the gateway descriptor: expected ident at line 1 column 2"},
      {"echo $$ > PID; exec sleep 30", "gateway descriptor timed out"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    std::string body(c.body);
    body.replace(body.find("PID"), 3, pid_file.string());
    const fs::path exe = script(dir, "gw", body);
    auto gateway = Gateway::start(exe, {}, std::chrono::milliseconds(500));
    ASSERT_FALSE(gateway);
    EXPECT_EQ(gateway.error().message(), c.text);
    pid_t pid = 0;
    std::ifstream(pid_file) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(alive(pid));
    fs::remove(pid_file);
  }
}

TEST(GatewayStart, MissingProgramIsAnIoError) {
  auto gateway = Gateway::start("/nonexistent/dasko", {});
  ASSERT_FALSE(gateway);
  EXPECT_EQ(gateway.error().message(), "io error: No such file or directory (os error 2)");
}

TEST(GatewayStart, LargeOutputAfterTheDescriptorNeverBlocksTheGateway) {
  TempDir dir;
  const fs::path done = dir.path() / "done";
  const fs::path exe = script(
      dir, "gw",
      fmt::format("echo '{{\"address\":\"h:1\",\"code\":\"c\"}}'; head -c 4000000 /dev/zero; "
                  "touch {}; sleep 30",
                  done.string()));
  auto gateway = Gateway::start(exe, {});
  ASSERT_TRUE(gateway) << gateway.error().message();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!fs::exists(done) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::exists(done));
}

// A one-shot pairing peer: answers the first line it reads with `reply`.
class PairingPeer {
 public:
  explicit PairingPeer(std::string reply) {
    auto addresses = internal::resolve("127.0.0.1:0");
    listener_ = korvo_client::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&(*addresses)[0].storage),
           (*addresses)[0].length);
    ::listen(listener_.get(), 4);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    address_ = fmt::format("127.0.0.1:{}", ntohs(bound.sin_port));
    thread_ = std::thread([this, reply = std::move(reply)] {
      korvo_client::UniqueFd c(::accept(listener_.get(), nullptr, nullptr));
      if (c.get() < 0) return;
      auto line = internal::read_line(c.get(), 1 << 16);
      if (line) received_ = *line;
      if (!reply.empty()) (void)internal::write_all(c.get(), reply);
    });
  }
  ~PairingPeer() { thread_.join(); }
  const std::string& address() const { return address_; }
  std::string received() {
    thread_.join();
    thread_ = std::thread([] {});
    return received_;
  }

 private:
  korvo_client::UniqueFd listener_;
  std::string address_;
  std::string received_;
  std::thread thread_;
};

TEST(Pair, ReadsTheTokenByItsRules) {
  const struct {
    std::string reply;
    std::optional<std::string> token;
    std::string_view text;
  } kCases[] = {
      {"{\"token\":\"t\"}\n", "t", ""},
      {"  {\"auth\":\"a\"}  \n", "a", ""},
      {"{\"secret\":\"s\"}", "s", ""},
      {"{\"token\":5,\"auth\":\"a\"}\n", std::nullopt, "the gateway descriptor is missing `token`"},
      {"{}\n", std::nullopt, "the gateway descriptor is missing `token`"},
      {"{\"error\":\"nope\"}\n", std::nullopt, "gateway error: pairing rejected"},
      {"{\"error\":null,\"token\":\"t\"}\n", std::nullopt, "gateway error: pairing rejected"},
      {"{\"error\":{\"message\":\"bad code\"}}\n", std::nullopt, "gateway error: bad code"},
      {"nonsense\n", std::nullopt, "gateway error: expected ident at line 1 column 2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reply);
    PairingPeer peer(c.reply);
    Descriptor d;
    d.address = peer.address();
    d.pairing_code = "co\"de";
    auto token = pair_with(d);
    EXPECT_EQ(peer.received(), "{\"type\":\"pair\",\"code\":\"co\\\"de\"}\n");
    if (c.token) {
      ASSERT_TRUE(token) << token.error().message();
      EXPECT_EQ(*token, *c.token);
    } else {
      ASSERT_FALSE(token);
      EXPECT_EQ(token.error().message(), c.text);
    }
  }
}

TEST(Pair, AddressFailures) {
  Descriptor d;
  d.address = "no-port-here";
  auto bad = pair_with(d);
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().get_if<error::Io>());
  // A port nobody listens on: the connect error is passed on.
  d.address = "127.0.0.1:1";
  auto refused = pair_with(d);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "io error: Connection refused (os error 111)");
}

TEST(WritePrivateFile, CreatesOwnerOnlyAndRefusesToReplace) {
  TempDir dir;
  const fs::path path = dir.path() / "key";
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(write_private_file(path, bytes));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(fs::file_size(path), 3u);
  auto again = write_private_file(path, bytes);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().os_error(), EEXIST);
}

}  // namespace
}  // namespace korvo_agent
