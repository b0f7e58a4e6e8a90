/*
 * Checks the admin requests at two depths. The dispatch tests hand a request line straight to
 * answer() and compare the JSON that comes back, with a fake authorization state noting which
 * changes were asked for. The socket tests start a real Listener on a temporary path and talk to
 * it as a client would, covering file modes, request framing, the read timeout and a second agent
 * on the same path. Both depths build on a Fixture whose authorization state and gateway link are
 * shared with the Admin under test, so what a test sets there shows up in the replies.
 */
#include "korvo_agent/admin.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>

#include "korvo_agent/internal/net.h"
#include "testing/temp_dir.h"

namespace korvo_agent::admin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enroll::Level;
using korvo_client::UniqueFd;
using korvo_testing::TempDir;

// An authorization state that records what it was asked and answers as set up.
struct FakeAuth final : Authorization {
  // Guards asked, because over a socket the requests are answered on connection threads rather
  // than on the test's own.
  mutable std::mutex mu;
  bool strict = false;
  std::vector<enroll::Device> list;
  std::vector<std::string> asked;

  bool is_strict() const override { return strict; }
  std::vector<enroll::Device> devices() const override { return list; }
  // Like the other changing calls, it records before looking at strict, so even a refused call
  // leaves a trace in asked.
  std::optional<MintedCode> mint_enrollment(Level level) override {
    record(fmt::format("mint {}", enroll::level_word(level)));
    if (strict) return std::nullopt;
    return MintedCode{"AB12-CD34-EF56-7890", 1700000600};
  }
  std::optional<std::expected<bool, Error>> revoke_device(std::string_view id) override {
    record(fmt::format("revoke '{}'", id));
    if (strict) return std::nullopt;
    // The one id whose removal fails, so that a store error's way into the reply can be tested; an
    // id other than this and "known" is merely absent.
    if (id == "broken")
      return std::expected<bool, Error>(std::unexpect, error::DeviceStore{"disk full"});
    return id == "known";
  }
  // Not recorded, so a set_level turned down after only looking up the level leaves asked empty.
  std::optional<Level> level_of(std::string_view id) const override {
    if (id == "known") return Level::Control;
    return std::nullopt;
  }
  std::optional<std::expected<bool, Error>> lower_level(std::string_view id, Level level) override {
    record(fmt::format("lower '{}' {}", id, enroll::level_word(level)));
    if (strict) return std::nullopt;
    // Only a request for control reports no change, as for a device that is already there; the ids
    // are not looked at.
    return level != Level::Control;
  }
  void record(std::string what) {
    std::scoped_lock lock(mu);
    asked.push_back(std::move(what));
  }
};

// The order of the members matters: admin's initializer copies auth and link, so both must be
// declared, and thus built, before it.
struct Fixture {
  std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
  std::shared_ptr<supervisor::GatewayLink> link = std::make_shared<supervisor::GatewayLink>();
  Admin admin{"studio", {"ab" + std::string(62, '0'), "endpointabc"}, auth, link};

  std::string ask(std::string_view line) { return answer(admin, line); }
};

// Compares the whole reply as text, so a member that is renamed, added or moved fails the test.
// Doubled braces are fmt's escape for single ones.
TEST(AdminDispatch, StatusMembersInOrder) {
  Fixture f;
  f.auth->list = {{"id1", "phone", 1700000000, Level::View}};
  f.link->mark_down("the gateway stopped; starting it again");
  EXPECT_EQ(
      f.ask(R"({"type":"status"})"),
      fmt::format(R"({{"type":"status","version":"2026.11.2","label":"studio",)"
                  R"("endpoint_id":"{}","ticket":"endpointabc",)"
                  R"("gateway":{{"up":false,"error":"the gateway stopped; starting it again"}},)"
                  R"("strict":false,"restart_needed":false,"linger":null,)"
                  R"("devices":[{{"endpoint_id":"id1","label":"phone",)"
                  R"("enrolled_at":1700000000,"level":"view"}}]}})",
                  f.admin.endpoint.id));
  // Coming up must also clear the earlier failure text: error goes back to null.
  f.link->mark_up("127.0.0.1:1", {});
  EXPECT_NE(f.ask(R"({"type":"status"})").find(R"("gateway":{"up":true,"error":null})"),
            std::string::npos);
}

TEST(AdminDispatch, RequestsAndTheirReplies) {
  // The reply is matched as a prefix, so a row may stop before the parts it does not care about.
  // An empty asked means the request was refused before any change was tried. Two rows differ only
  // subtly: a level of 7 is no string and falls back to control, while the string "admin" is
  // refused. For an unknown device with a bad level, the level error comes first. The cut-off
  // {"type": is 8 characters long, hence column 8.
  const struct {
    std::string_view request;
    std::string_view reply;
    std::string_view asked;  // what the authorization state was asked, if anything
  } kCases[] = {
      {R"({"type":"new_code"})",
       R"({"type":"code","level":"control","code":"AB12-CD34-EF56-7890","expires_at":1700000600,)"
       R"("link":"korvo://pair/endpointabc?code=AB12-CD34-EF56-7890"})",
       "mint control"},
      {R"({"type":"new_code","level":7})", R"({"type":"code","level":"control",)", "mint control"},
      {R"({"type":"new_code","level":"operate"})", R"({"type":"code","level":"operate",)",
       "mint operate"},
      {R"({"type":"new_code","level":"admin"})",
       R"({"type":"error","message":"level must be view, control, or operate"})", ""},
      {R"({"type":"revoke","endpoint_id":"known"})", R"({"type":"revoked","removed":true})",
       "revoke 'known'"},
      {R"({"type":"revoke"})", R"({"type":"revoked","removed":false})", "revoke ''"},
      {R"({"type":"revoke","endpoint_id":"broken"})",
       R"({"type":"error","message":"device store error: disk full"})", "revoke 'broken'"},
      {R"({"type":"set_level","endpoint_id":"known","level":"view"})",
       R"({"type":"level","changed":true,"level":"view"})", "lower 'known' view"},
      {R"({"type":"set_level","endpoint_id":"known","level":"control"})",
       R"({"type":"level","changed":false,"level":"control"})", "lower 'known' control"},
      {R"({"type":"set_level","endpoint_id":"known","level":"operate"})",
       R"({"type":"error","message":"a level can only be lowered here; add the device again )"
       R"(with a new code to raise it"})",
       ""},
      {R"({"type":"set_level","endpoint_id":"nobody","level":"bad"})",
       R"({"type":"error","message":"level must be view, control, or operate"})", ""},
      {R"({"type":"set_level","endpoint_id":"nobody","level":"view"})",
       R"({"type":"error","message":"no such device"})", ""},
      {R"({"type":"launch"})", R"({"type":"error","message":"unknown request"})", ""},
      {R"({"type":1})", R"({"type":"error","message":"unknown request"})", ""},
      {R"([1,2])", R"({"type":"error","message":"unknown request"})", ""},
      {R"({"type":)",
       R"({"type":"error","message":"EOF while parsing a value at line 1 column 8"})", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    // Built anew for each row, so the first entry in asked can only come from this row's request.
    Fixture f;
    const std::string reply = f.ask(c.request);
    EXPECT_TRUE(reply.starts_with(c.reply)) << reply;
    EXPECT_EQ(f.auth->asked.empty() ? "" : f.auth->asked.front(), c.asked);
  }
}

// The fake answers each change with nothing when strict, and answer() must turn that into a
// message fitting the request. Status is no change and still works.
TEST(AdminDispatch, AllowListModeRefusals) {
  Fixture f;
  f.auth->strict = true;
  EXPECT_EQ(f.ask(R"({"type":"new_code"})"),
            R"({"type":"error","message":"enrollment is disabled by --allow"})");
  EXPECT_EQ(f.ask(R"({"type":"revoke","endpoint_id":"known"})"),
            R"({"type":"error","message":"revocation is disabled by --allow"})");
  EXPECT_EQ(f.ask(R"({"type":"set_level","endpoint_id":"known","level":"view"})"),
            R"({"type":"error","message":"levels are fixed by --allow"})");
  EXPECT_NE(f.ask(R"({"type":"status"})").find(R"("strict":true)"), std::string::npos);
}

TEST(AdminDispatch, RetrySetsWake) {
  Fixture f;
  EXPECT_EQ(f.ask(R"({"type":"retry"})"), R"({"type":"retrying"})");
  EXPECT_TRUE(f.link->wake.load());
}

TEST(PairingLink, PercentEncodesAllButUnreservedBytes) {
  EXPECT_EQ(pairing_link("endpointxyz", "AB12-CD34"), "korvo://pair/endpointxyz?code=AB12-CD34");
  // The space becomes %20 and the slash %2F, while ~ . and _ stay. The ü is two bytes in UTF-8 and
  // is encoded byte by byte, as %C3%BC.
  EXPECT_EQ(pairing_link("t", "a b/~._ü"), "korvo://pair/t?code=a%20b%2F~._%C3%BC");
}

TEST(RestartNeeded, ComparesTheExecutableWithTheStart) {
  TempDir dir;
  const fs::path exe = dir.path() / "agent";
  std::ofstream(exe) << "x";
  // Taken after the file is written, so the file cannot be newer than now, yet it is newer than
  // ten seconds earlier. A missing file counts as not modified instead of failing.
  const auto now = std::chrono::system_clock::now();
  EXPECT_FALSE(modified_after(exe, now));
  EXPECT_TRUE(modified_after(exe, now - 10s));
  EXPECT_FALSE(modified_after(dir.path() / "missing", now - 10s));
}

UniqueFd connect_to(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return UniqueFd();
  return fd;
}

// Sends the request exactly as given, so the caller supplies the line feed or leaves it out. With
// half_close only the sending side ends, and the reply can still be read.
std::string ask_socket(const fs::path& path, std::string_view request, bool half_close = false) {
  UniqueFd fd = connect_to(path);
  // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that return
  // void.
  EXPECT_GE(fd.get(), 0);
  (void)internal::write_all(fd.get(), request);
  if (half_close) ::shutdown(fd.get(), SHUT_WR);
  auto line = internal::read_line(fd.get(), 1 << 20);
  return line ? *line : "read failed";
}

TEST(AdminSocket, ServesStatusOwnerOnlyInAPrivateFolder) {
  TempDir dir;
  Fixture f;
  const fs::path folder = dir.path() / "agent";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all);  // looser than it should be
  const fs::path path = folder / "agent.sock";
  // A plain file in the socket's place: connecting to it fails, so start() takes it for a leftover
  // and replaces it.
  std::ofstream(path) << "stale";
  auto listener = Listener::start(path, f.admin);
  ASSERT_TRUE(listener) << listener.error().message();

  // The keyword struct is needed, since stat also names the function called below.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600);
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700);

  EXPECT_TRUE(
      ask_socket(path, "{\"type\":\"status\"}\n")
          .starts_with(
              R"({"type":"status","version":"2026.11.2","label":"studio","endpoint_id":")"));
  // No line feed, but the write side shut down: answered all the same.
  EXPECT_EQ(ask_socket(path, R"({"type":"retry"})", true), "{\"type\":\"retrying\"}\n");
  // Nothing at all, then closed.
  EXPECT_EQ(ask_socket(path, "", true),
            "{\"type\":\"error\",\"message\":\"no request received\"}\n");
  // A line past 64 KiB is cut there and fails to parse.
  const std::string huge = "[\"" + std::string(70000, 'a') + "\"]\n";
  // The request is 70005 bytes with its feed, of which the first 65536 are kept. They end inside
  // the string of a's, so the parser runs out of input at column 65536.
  EXPECT_EQ(ask_socket(path, huge),
            "{\"type\":\"error\",\"message\":\"EOF while parsing a string at line 1 column "
            "65536\"}\n");
}

TEST(AdminSocket, ClientThatSendsNothingGetsTheErrorAfterFiveSeconds) {
  TempDir dir;
  Fixture f;
  const fs::path path = dir.path() / "agent.sock";
  auto listener = Listener::start(path, f.admin);
  ASSERT_TRUE(listener);
  UniqueFd fd = connect_to(path);
  // The server's wait may begin slightly before this clock is read, so the lower bound is 4900 ms
  // and not a full five seconds; the upper bound leaves room for a busy machine.
  const auto start = std::chrono::steady_clock::now();
  auto line = internal::read_line(fd.get(), 1024);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(line, "{\"type\":\"error\",\"message\":\"no request received\"}\n");
  EXPECT_GE(waited, 4900ms);
  EXPECT_LT(waited, 7s);
}

// Both listeners live in one process, which is enough: start() detects the other agent by
// connecting to the path, not by looking at processes. The first must stay in scope, or nothing
// would answer the second one's probe.
TEST(AdminSocket, AnotherAgentStillServingKeepsItsSocket) {
  TempDir dir;
  Fixture f;
  const fs::path path = dir.path() / "agent.sock";
  auto first = Listener::start(path, f.admin);
  ASSERT_TRUE(first);
  auto second = Listener::start(path, f.admin);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message(),
            fmt::format("another korvo-agent is serving {}", path.string()));
  // The first agent still answers on it.
  EXPECT_EQ(ask_socket(path, "{\"type\":\"retry\"}\n"), "{\"type\":\"retrying\"}\n");
}

TEST(AdminSocket, RefusesAPathTooLongForASocket) {
  Fixture f;
  auto listener = Listener::start(fs::path("/tmp") / std::string(120, 'x'), f.admin);
  ASSERT_FALSE(listener);
}

}  // namespace
}  // namespace korvo_agent::admin
