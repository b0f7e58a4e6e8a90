// korvo_agent/hub/host_test_support.h — what the tests of the hub's host methods share: a hub
// whose service user has a fixture home (HOME), a saved machine "beta" listed by the daemon
// stand-in and reached through the index tests' stand-in `ssh`, which runs the remote scripts
// here under dash with HOME the same fixture home, and a device at the operate level.
//   HostNet h;
//   Json reply = h.ask(R"({"id":1,"method":"hub.folders","machine":"beta"})");
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/json.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub::testing_support {

class HostNet {
 public:
  struct Options {
    bool home_set = true;       // false: HOME is unset for the hub
    fs::path path_prefix = {};  // a folder put first on PATH, when not empty
    std::string_view shell = "dash";
  };

  HostNet() : HostNet(Options{}) {}
  explicit HostNet(Options options)
      : env_{{"HOME", options.home_set ? std::optional(home().string()) : std::nullopt},
             {"PATH", path_with(options.path_prefix)}},
        ssh_(dir_.path(), home(), options.shell) {
    fs::create_directories(home());
    net.save_machines(Json::parse(R"([
      {"id": "beta", "destination": "beta.example", "remote_binary": "/opt/dasko", "enabled": true}
    ])"));
    // Like ssh, the remote shell starts in the home folder; every call's words are logged.
    net.write_ssh("printf '%s\\n' \"$*\" >> '" + (dir_.path() / "ssh-calls").string() + "'\ncd '" +
                  home().string() + "' && exec '" + ssh_.program().string() + "' \"$@\"");
  }

  // The service user's home on this computer, and beta's as its stand-in ssh shows it.
  fs::path home() const { return dir_.path() / "home"; }
  const fs::path& dir() const { return dir_.path(); }
  // The first line of each script the stand-in ssh ran.
  std::vector<std::string> ssh_runs() const { return ssh_.runs(); }
  // The words of every ssh call, one line each.
  std::string ssh_calls() const { return korvo_testing::read_file(dir_.path() / "ssh-calls"); }

  // The reply to one request line of the operate device, parsed.
  Json ask(std::string_view request) const {
    const std::string line = net.ask(0, request);
    return korvo_client::parse_json_or_discarded(line);
  }
  // The error object of a reply, or null when it has none.
  static Json error_of(const Json& reply) {
    return reply.is_object() ? reply.value("error", Json()) : Json();
  }

 private:
  static std::optional<std::string> path_with(const fs::path& prefix) {
    const char* path = std::getenv("PATH");
    const std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    return prefix.empty() ? rest : prefix.string() + ":" + rest;
  }

  // Declared first: the folders and the environment outlive every thread of the hub.
  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_;
  korvo_index::testing::SshStandIn ssh_;

 public:
  HubNet net{{{"laptop", Level::Operate}}};
};

// {"code": code, "message": message}, for comparing error objects.
inline Json failure_of(std::string_view code, std::string_view message) {
  return Json{{"code", code}, {"message", message}};
}

}  // namespace korvo_agent::hub::testing_support
