// Tests of the device protocol over the in-process transport: enrolling with codes (with the
// clock set by hand), the requests of enrolled devices, allow-list mode, requests that are not
// one JSON object, the limits on the gateway token and on revocation, and a failed write.
#include "korvo_agent/control.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>

#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_p2p::in;
using korvo_p2p::kGenerous;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

constexpr std::uint64_t kStart = 1'700'000'000;

// One device on the network with its one connection to the agent, which every request reuses.
struct Peer {
  korvo_p2p::SecretKey key = korvo_p2p::SecretKey::generate();
  std::string id = key.public_id().to_string();
  std::shared_ptr<korvo_p2p::MemEndpoint> endpoint;
  std::shared_ptr<korvo_p2p::Connection> connection;
};

// The agent serving "dasko/agent/1" on an in-process network, and `peers` devices to reach it.
// `enrolled[i]` puts peer i in devices.json at that level before the agent starts; in allow-list
// mode the first peer is the one allowed id.
struct AgentNet {
  enum class Mode { Codes, AllowFirst };

  TempDir dir;
  std::atomic<std::uint64_t> now{kStart};
  std::vector<Peer> peers;
  std::shared_ptr<AuthState> auth;
  std::shared_ptr<korvo_p2p::MemNetwork> network = korvo_p2p::MemNetwork::create();
  std::shared_ptr<korvo_p2p::MemEndpoint> agent;
  std::unique_ptr<korvo_p2p::Router> router;

  AgentNet(std::size_t peer_count, Mode mode, std::vector<Level> enrolled = {})
      : peers(peer_count) {
    korvo_client::Json devices = korvo_client::Json::array();
    for (std::size_t i = 0; i < enrolled.size(); ++i) {
      devices.push_back({{"endpoint_id", peers[i].id}, {"level", level_word(enrolled[i])}});
    }
    if (!enrolled.empty()) write_file(devices_path(), korvo_client::Json{{"devices", devices}}.dump());
    std::vector<std::string> allowed;
    if (mode == Mode::AllowFirst) allowed.push_back(peers[0].id);
    auto loaded = AuthState::load("", devices_path(), allowed, kCodeLifetime,
                                  [this] { return now.load(); });
    EXPECT_TRUE(loaded) << loaded.error().message();
    if (!loaded) return;
    auth = *loaded;
    korvo_p2p::ServeOptions serve;
    serve.alpns = {std::string(kControlAlpn)};
    agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
    auto spawned = korvo_p2p::RouterBuilder(agent)
                       .accept(std::string(kControlAlpn), std::make_shared<Control>(auth, false))
                       .spawn();
    EXPECT_TRUE(spawned);
    if (spawned) router = std::move(*spawned);
    for (auto& peer : peers) {
      peer.endpoint = network->bind(peer.key, {});
      auto connection = peer.endpoint->connect(agent->addr(), kControlAlpn, in(kGenerous));
      EXPECT_TRUE(connection) << connection.error().message();
      if (connection) peer.connection = *connection;
    }
  }
  ~AgentNet() {
    peers.clear();
    if (router) router->shutdown();
  }

  fs::path devices_path() const { return dir.path() / "devices.json"; }

  // `bytes` on a new stream of the peer's connection, without finishing it unless asked; the
  // reply up to the agent's finish.
  std::string send(std::size_t peer, std::string_view bytes, bool finish = false) {
    auto stream = peers[peer].connection->open_bi(in(kGenerous));
    if (!stream) return "open failed: " + stream.error().message();
    // The agent stops reading a request that is too long: the rest of it is refused, and the
    // reply still comes.
    auto sent = stream->send->write_all(korvo_p2p::bytes(bytes), in(kGenerous));
    if (!sent && !sent.error().is<korvo_p2p::Error::Reset>()) {
      return "write failed: " + sent.error().message();
    }
    if (finish) (void)stream->send->finish();
    auto reply = stream->recv->read_to_end(1 << 20, in(kGenerous));
    if (!reply) return "read failed: " + reply.error().message();
    return std::string(reply->begin(), reply->end());
  }

  // Each peer's level as one letter (v, c, o; "-" when not enrolled).
  std::string levels() const {
    std::string out;
    for (const auto& peer : peers) {
      const auto level = auth->level_of(peer.id);
      out += level ? level_word(*level)[0] : '-';
    }
    return out;
  }
};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// One request of a scripted exchange. In `request` and `reply`, IDn is peer n's id; in
// `request`, CODE is the current code, LOWER and BARE the same in lower case and without its
// hyphens, and USED the code used up last.
struct Step {
  std::string_view what = "";
  std::size_t peer = 0;
  std::string request = "";
  std::string reply = "";  // without the line feed that ends it
  bool uses_code = false;  // the request replaces the current code
  std::string levels = "";  // every peer's level afterwards (AgentNet::levels); empty: unchecked
  void (*before)(AgentNet&) = nullptr;
  bool finish = false;  // the peer finishes the stream after the request
};

void run_steps(AgentNet& net, std::span<const Step> steps) {
  std::string used;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.before) step.before(net);
    const auto current = net.auth->enrollment();
    const std::string code = current ? current->code : "";
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string bare = code;
    std::erase(bare, '-');
    std::string request = step.request;
    std::string reply = step.reply;
    replace_all(request, "CODE", code);
    replace_all(request, "LOWER", lower);
    replace_all(request, "BARE", bare);
    replace_all(request, "USED", used);
    for (std::size_t i = 0; i < net.peers.size(); ++i) {
      replace_all(request, fmt::format("ID{}", i), net.peers[i].id);
      replace_all(reply, fmt::format("ID{}", i), net.peers[i].id);
    }
    EXPECT_EQ(net.send(step.peer, request, step.finish), reply + "\n");
    const auto after = net.auth->enrollment();
    const bool replaced = current && after && after->code != current->code;
    EXPECT_EQ(replaced, step.uses_code);
    if (replaced) used = code;
    if (!step.levels.empty()) {
      EXPECT_EQ(net.levels(), step.levels);
    }
  }
}

constexpr std::string_view kInvalid =
    R"({"type":"error","message":"the enrollment code is invalid or expired"})";
constexpr std::string_view kStranger = R"({"type":"error","message":"this device is not enrolled"})";
constexpr std::string_view kUnknownRequest = R"({"type":"error","message":"unknown request"})";

std::string enroll_with(std::string_view code, std::string_view label = "") {
  return fmt::format(R"({{"type":"enroll","code":"{}","label":"{}"}})", code, label) + "\n";
}

TEST(ControlProtocol, EnrollingWithCodesAndTheRequestsOfDevices) {
  AgentNet net(5, AgentNet::Mode::Codes);
  const std::string pad = R"({"type":"status","pad":")";
  const std::string huge = pad + std::string(65537 - pad.size(), 'x');
  const Step steps[] = {
      {"a stranger asks for the status", 1, "{\"type\":\"status\"}\n",
       R"({"type":"status","devices":0})", false, "-----"},
      {"a stranger asks for the token", 1, "{\"type\":\"token\"}\n", std::string(kStranger)},
      {"a stranger lists the devices", 1, "{\"type\":\"devices\"}\n", std::string(kStranger)},
      {"a stranger revokes", 1, "{\"type\":\"revoke\",\"endpoint_id\":\"ID1\"}\n",
       std::string(kStranger)},
      {"a valid code", 0, enroll_with("CODE", "phone"), R"({"type":"enrolled","endpoint_id":"ID0"})",
       true, "c----"},
      {"the same code from a second device", 1, enroll_with("USED"), std::string(kInvalid)},
      {"the code in lower case", 1, enroll_with("LOWER"), std::string(kInvalid)},
      {"the code with spaces", 1, enroll_with(" CODE "), std::string(kInvalid)},
      {"the code without hyphens", 1, enroll_with("BARE"), std::string(kInvalid)},
      {"no code", 1, "{\"type\":\"enroll\"}\n", std::string(kInvalid)},
      {"a code that is no string", 1, "{\"type\":\"enroll\",\"code\":7}\n", std::string(kInvalid)},
      {"at the code's expires_at second", 1, enroll_with("CODE"), std::string(kInvalid), false,
       "c----", +[](AgentNet& n) { n.now = kStart + kCodeLifetime; }},
      {"a second before it", 1, enroll_with("CODE"), R"({"type":"enrolled","endpoint_id":"ID1"})",
       true, "cc---", +[](AgentNet& n) { n.now = kStart + kCodeLifetime - 1; }},
      {"an enrolled device with a wrong code", 0, enroll_with("0000-0000-0000-0000"),
       R"({"type":"enrolled","endpoint_id":"ID0"})", false, "cc---"},
      {"the token before the gateway's first pairing", 0, "{\"type\":\"token\"}\n",
       R"({"type":"error","message":"the host's Dasko gateway is not running yet"})"},
      {"a control device with an operate code", 0, enroll_with("CODE"),
       R"({"type":"enrolled","endpoint_id":"ID0"})", true, "oc---",
       +[](AgentNet& n) { (void)n.auth->mint_enrollment(Level::Operate); }},
      {"the used operate code from a new device", 2, enroll_with("USED"), std::string(kInvalid),
       false, "oc---"},
      {"a device at the code's level: its successor grants control", 1, enroll_with("CODE"),
       R"({"type":"enrolled","endpoint_id":"ID1"})", false, "oc---"},
      {"a view code", 2, enroll_with("CODE"), R"({"type":"enrolled","endpoint_id":"ID2"})", true,
       "ocv--", +[](AgentNet& n) { (void)n.auth->mint_enrollment(Level::View); }},
      {"the code after a view code grants control", 3, enroll_with("CODE", "tab"),
       R"({"type":"enrolled","endpoint_id":"ID3"})", true, "ocvc-"},
      {"the devices in store order", 3, "{\"type\":\"devices\"}\n",
       R"({"type":"devices","devices":[)"
       R"({"endpoint_id":"ID0","label":"phone","enrolled_at":1700000000,"level":"operate"},)"
       R"({"endpoint_id":"ID1","label":"","enrolled_at":1700000599,"level":"control"},)"
       R"({"endpoint_id":"ID2","label":"","enrolled_at":1700000599,"level":"view"},)"
       R"({"endpoint_id":"ID3","label":"tab","enrolled_at":1700000599,"level":"control"}]})"},
      {"a stranger's status counts the devices", 4, "{\"type\":\"status\"}\n",
       R"({"type":"status","devices":4})"},
      {"finished without a line feed", 4, "{\"type\":\"status\"}",
       R"({"type":"status","devices":4})", false, "", nullptr, true},
      {"a JSON array", 0, "[{\"type\":\"status\"}]\n", std::string(kUnknownRequest)},
      {"two lines in one stream", 0, "{\"type\":\"status\"}\n{\"type\":\"status\"}\n",
       std::string(kUnknownRequest)},
      {"65,537 bytes without a line feed", 0, huge, std::string(kUnknownRequest)},
      {"not JSON", 0, "status\n", std::string(kUnknownRequest)},
      {"a type that is a number", 0, "{\"type\":1}\n", std::string(kUnknownRequest)},
      {"a type of no request", 0, "{\"type\":\"launch\"}\n", std::string(kUnknownRequest)},
  };
  run_steps(net, steps);
}

TEST(ControlProtocol, AllowListModeTexts) {
  AgentNet net(2, AgentNet::Mode::AllowFirst);
  const Step steps[] = {
      {"the allowed device enrolls", 0, enroll_with("X"),
       R"({"type":"error","message":"enrollment is disabled by --allow"})"},
      {"a stranger enrolls", 1, enroll_with("X"),
       R"({"type":"error","message":"enrollment is disabled by --allow"})"},
      {"the allowed device revokes", 0, "{\"type\":\"revoke\",\"endpoint_id\":\"ID0\"}\n",
       R"({"type":"error","message":"revocation is disabled by --allow"})", false, "c-"},
      {"a stranger revokes", 1, "{\"type\":\"revoke\",\"endpoint_id\":\"ID0\"}\n",
       std::string(kStranger)},
      {"a stranger asks for the status", 1, "{\"type\":\"status\"}\n", std::string(kStranger)},
      {"the allowed device asks for the status", 0, "{\"type\":\"status\"}\n",
       R"({"type":"status","devices":1})"},
      {"a stranger asks for the token", 1, "{\"type\":\"token\"}\n", std::string(kStranger),
       false, "", +[](AgentNet& n) { n.auth->set_token("secret-token"); }},
      {"the allowed device gets the token", 0, "{\"type\":\"token\"}\n",
       R"({"type":"token","token":"secret-token"})"},
  };
  run_steps(net, steps);
}

TEST(ControlProtocol, ViewDevicesGetNoTokenAndNoDeviceRevokesAbove) {
  // ID0 operate, ID1 control, ID2 view, ID3 control; ID4 a stranger.
  AgentNet net(5, AgentNet::Mode::Codes,
               {Level::Operate, Level::Control, Level::View, Level::Control});
  const std::string cannot =
      R"({"type":"error","message":"this device cannot revoke a device above its level"})";
  const Step steps[] = {
      {"a view device asks for the token", 2, "{\"type\":\"token\"}\n",
       R"({"type":"error","message":"a view device cannot use the gateway token"})", false,
       "ocvc-", +[](AgentNet& n) { n.auth->set_token("tok"); }},
      {"a control device gets it", 1, "{\"type\":\"token\"}\n",
       R"({"type":"token","token":"tok"})"},
      {"a control device revokes an operate device", 1,
       "{\"type\":\"revoke\",\"endpoint_id\":\"ID0\"}\n", cannot, false, "ocvc-"},
      {"a view device revokes a control device", 2,
       "{\"type\":\"revoke\",\"endpoint_id\":\"ID3\"}\n", cannot, false, "ocvc-"},
      {"a control device revokes another at its level", 1,
       "{\"type\":\"revoke\",\"endpoint_id\":\"ID3\"}\n",
       R"({"type":"revoked","endpoint_id":"ID3","removed":true})", false, "ocv--"},
      {"an operate device revokes a view device", 0,
       "{\"type\":\"revoke\",\"endpoint_id\":\"ID2\"}\n",
       R"({"type":"revoked","endpoint_id":"ID2","removed":true})", false, "oc---"},
      {"an id that is not enrolled", 1, "{\"type\":\"revoke\",\"endpoint_id\":\"ID4\"}\n",
       R"({"type":"revoked","endpoint_id":"ID4","removed":false})", false, "oc---"},
      {"without an id", 1, "{\"type\":\"revoke\"}\n",
       R"({"type":"revoked","endpoint_id":"","removed":false})"},
      {"a control device revokes itself", 1, "{\"type\":\"revoke\",\"endpoint_id\":\"ID1\"}\n",
       R"({"type":"revoked","endpoint_id":"ID1","removed":true})", false, "o----"},
      {"its next token request", 1, "{\"type\":\"token\"}\n", std::string(kStranger)},
  };
  run_steps(net, steps);
  EXPECT_EQ(read_file(net.devices_path()),
            fmt::format(R"({{"devices":[{{"endpoint_id":"{}","label":"","enrolled_at":0,)"
                        R"("level":"operate"}}]}})",
                        net.peers[0].id));
}

TEST(ControlProtocol, AFailedWriteLeavesTheListTheFileAndTheCode) {
  AgentNet net(2, AgentNet::Mode::Codes, {Level::Operate});
  const std::string before = read_file(net.devices_path());
  // The rename fails: a non-empty folder stands where devices.json goes. The old file is kept
  // aside to put back afterwards.
  fs::rename(net.devices_path(), net.dir.path() / "kept");
  write_file(net.devices_path() / "inside", "x");
  const auto code = net.auth->enrollment();
  ASSERT_TRUE(code);

  EXPECT_EQ(net.send(1, enroll_with(code->code)),
            R"x({"type":"error","message":"io error: Is a directory (os error 21)"})x"
            "\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(net.dir.path())) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"devices.json", "kept"}));
  EXPECT_EQ(net.levels(), "o-");
  EXPECT_EQ(net.auth->enrollment()->code, code->code);

  // Put back, the file is as it was, and the code still enrolls the device.
  fs::remove_all(net.devices_path());
  fs::rename(net.dir.path() / "kept", net.devices_path());
  EXPECT_EQ(read_file(net.devices_path()), before);
  EXPECT_EQ(net.send(1, enroll_with(code->code)),
            fmt::format(R"({{"type":"enrolled","endpoint_id":"{}"}})", net.peers[1].id) + "\n");
  EXPECT_EQ(net.levels(), "oc");
  auto stored = DeviceStore::load(net.devices_path());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->devices(), net.auth->devices());
}

TEST(ControlProtocol, ANewCodeIsAnnouncedOnlyWhenAsked) {
  for (bool announce : {true, false}) {
    SCOPED_TRACE(announce);
    TempDir dir;
    auto auth = AuthState::load("", dir.path() / "devices.json", {}, kCodeLifetime,
                                [] { return kStart; });
    ASSERT_TRUE(auth);
    const Control control(*auth, announce);
    const auto request = korvo_client::strict_json::parse(
        fmt::format(R"({{"type":"enroll","code":"{}"}})", (*auth)->enrollment()->code));
    ASSERT_TRUE(request);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(control.dispatch("a", *request), R"({"type":"enrolled","endpoint_id":"a"})");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (announce) {
      EXPECT_EQ(out, fmt::format("enroll:      {}\n", (*auth)->enrollment()->code));
      EXPECT_EQ(err, "korvo-agent: the enrollment code expires at unix 1700000600\n");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(err, "");
    }
  }
}

}  // namespace
}  // namespace korvo_agent::enroll
