// Tests of "hub.folders" on this computer and on the saved machine, and of how a host request
// picks its saved machine.
#include <gtest/gtest.h>

#include "korvo_agent/hub/host_test_support.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using korvo_testing::write_file;
using testing_support::failure_of;
using testing_support::HostNet;

// A home with a checkout, a plain folder, folders named like a quote and like an option, and a
// file, which is not listed.
void make_home(const fs::path& home) {
  // An empty `.git` folder is enough for `proj` to be listed as a checkout.
  fs::create_directories(home / "proj" / ".git");
  fs::create_directories(home / "plain");
  // The folders inside this one and `-x` give the listings of the oddly named folders a first
  // entry to check.
  fs::create_directories(home / "a b'c" / "inside");
  fs::create_directories(home / "-x" / "inner");
  write_file(home / "notes.txt", "x");
}

// One entry as the hub lists it. The member order counts, because the home listing is compared as
// dumped text.
Json folder(const fs::path& path, bool git) {
  return Json{{"name", path.filename().string()}, {"path", path.string()}, {"git", git}};
}

// The params go in as given, even when they are null, so a test can send params of the wrong
// shape.
Json listing_request(std::string_view machine, const Json& params) {
  return Json{{"id", 1}, {"method", "hub.folders"}, {"params", params}, {"machine", machine}};
}

// No path, a blank one, a number for a path and null params all mean the home folder.
TEST(HubFolders, WithoutAPathListsTheHomeOnEitherHost) {
  HostNet h;
  make_home(h.home());
  for (const std::string machine : {"local", "beta"}) {
    // The folders come in byte order of their names: `-x`, `a b'c`, `plain`, `proj`. The root is
    // the same path for both machines, since beta's commands end up on this computer's test home.
    const Json expected{
        {"machine", machine},
        {"root", h.home().string()},
        {"parent", h.dir().string()},
        {"folders",
         Json::array({folder(h.home() / "-x", false), folder(h.home() / "a b'c", false),
                      folder(h.home() / "plain", false), folder(h.home() / "proj", true)})}};
    for (const Json& params : {Json::object(), Json{{"path", "   "}}, Json{{"path", 5}}, Json()}) {
      SCOPED_TRACE(machine + " " + params.dump());
      const Json reply = h.ask(listing_request(machine, params).dump());
      EXPECT_EQ(reply["result"].dump(), expected.dump());
    }
  }
  // Beta was asked once for each of the four params; the local requests add no ssh run.
  EXPECT_EQ(h.ssh_runs().size(), 4u);
}

TEST(HubFolders, ListsNamedFoldersTheRootAndFailures) {
  HostNet h;
  make_home(h.home());
  // No `parent` stands for a null in the reply. An empty `first` skips the check of the first
  // folder, as what lies in `/` differs between computers.
  const struct {
    std::string machine;
    std::string path;
    std::string root;
    std::optional<std::string> parent;
    std::string first;
  } kCases[] = {
      {"beta", "~/a b'c", (h.home() / "a b'c").string(), h.home().string(), "inside"},
      {"beta", "-x", (h.home() / "-x").string(), h.home().string(), "inner"},
      {"local", " " + (h.home() / "-x").string() + "\t", (h.home() / "-x").string(),
       h.home().string(), "inner"},
      {"local", "/", "/", std::nullopt, ""},
      {"beta", "/", "/", std::nullopt, ""},
  };
  // On beta `~/a b'c` and the bare `-x` are both found under the home, and the quote and the dash
  // do not upset the remote command. The local path loses the space before it and the tab after
  // it.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.machine + " " + c.path);
    const Json reply = h.ask(listing_request(c.machine, {{"path", c.path}}).dump());
    ASSERT_TRUE(reply.contains("result")) << reply.dump();
    EXPECT_EQ(reply["result"]["root"], c.root);
    EXPECT_EQ(reply["result"]["parent"], c.parent ? Json(*c.parent) : Json());
    if (!c.first.empty()) {
      EXPECT_EQ(reply["result"]["folders"][0]["name"], c.first);
    }
  }

  // The local message is compared whole; for beta only the code is, and that the message names the
  // path.
  EXPECT_EQ(HostNet::error_of(h.ask(listing_request("local", {{"path", "/no/such"}}).dump())),
            failure_of("unavailable", "No such file or directory (os error 2)"));
  const Json remote =
      HostNet::error_of(h.ask(listing_request("beta", {{"path", "/no/such"}}).dump()));
  EXPECT_EQ(remote["code"], "unavailable");
  EXPECT_NE(remote["message"].get<std::string>().find("/no/such"), std::string::npos) << remote;
}

// The search stops at the first enabled entry of the id. For `twin` that skips off.example and
// takes on.example. For `bare` it is the entry without a `remote_binary`, which makes the machine
// unusable even though a complete entry follows.
TEST(HubFolders, TheFirstEnabledSavedMachineOfTheIdIsTheHost) {
  HostNet h;
  h.net.save_machines(korvo_client::parse_json(R"([
    {"id": "twin", "destination": "off.example", "remote_binary": "/opt/dasko", "enabled": false},
    {"id": "twin", "destination": "on.example", "remote_binary": "/opt/dasko", "enabled": true},
    {"id": "bare", "destination": "bare.example", "enabled": true},
    {"id": "bare", "destination": "next.example", "remote_binary": "/opt/dasko", "enabled": true}
  ])").value());
  EXPECT_TRUE(h.ask(listing_request("twin", Json::object()).dump()).contains("result"));
  EXPECT_EQ(HostNet::error_of(h.ask(listing_request("bare", Json::object()).dump())),
            failure_of("not_found", "no usable machine `bare`"));
  EXPECT_EQ(HostNet::error_of(h.ask(listing_request("gone", Json::object()).dump())),
            failure_of("not_found", "no usable machine `gone`"));
  // The log shows which destinations ssh was given, so it proves that neither the disabled entry
  // nor the later `bare` one was tried.
  const std::string calls = h.ssh_calls();
  EXPECT_NE(calls.find("on.example"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("off.example"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("next.example"), std::string::npos) << calls;
}

}  // namespace
}  // namespace korvo_agent::hub
