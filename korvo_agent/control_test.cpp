// Tests of the device protocol over the in-process transport: enrolling with codes (with the
// clock set by hand), the requests of enrolled devices, allow-list mode, requests that are not
// one JSON object, the limits on the gateway token and on revocation, and a failed write.
#include "korvo_agent/control.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "korvo_agent/control_test_support.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using testing_support::AgentNet;
using testing_support::kStart;
using testing_support::run_steps;
using testing_support::Step;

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
