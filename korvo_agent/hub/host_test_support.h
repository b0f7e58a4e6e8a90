// korvo_agent/hub/host_test_support.h — what the tests of the hub's host methods share: a hub
// whose service user has a fixture home (HOME), a saved machine "beta" listed by the daemon
// stand-in and reached through the index tests' stand-in `ssh`, which runs the remote scripts
// here under dash with HOME the same fixture home, and a device at the operate level.
//   HostNet h;
//   Json reply = h.ask(R"({"id":1,"method":"hub.folders","machine":"beta"})");
// Compiled once in host_test_support.cpp.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_index::testing {
class SshStandIn;
}  // namespace korvo_index::testing

namespace korvo_agent::hub::testing_support {

class HostNet {
 public:
  struct Options {
    bool home_set = true;       // false: HOME is unset for the hub
    fs::path path_prefix = {};  // a folder put first on PATH, when not empty
    std::string_view shell = "dash";
  };

  HostNet() : HostNet(Options{}) {}
  explicit HostNet(Options options);
  ~HostNet();

  // The service user's home on this computer, and beta's as its stand-in ssh shows it.
  fs::path home() const { return dir_.path() / "home"; }
  const fs::path& dir() const { return dir_.path(); }
  // The first line of each script the stand-in ssh ran.
  std::vector<std::string> ssh_runs() const;
  // The words of every ssh call, one line each.
  std::string ssh_calls() const;

  // The reply to one request line of the operate device, parsed.
  Json ask(std::string_view request) const;
  // The error object of a reply, or null when it has none.
  static Json error_of(const Json& reply);

 private:
  static std::optional<std::string> path_with(const fs::path& prefix);

  // Declared first: the folders and the environment outlive every thread of the hub.
  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_;
  std::unique_ptr<korvo_index::testing::SshStandIn> ssh_;

 public:
  HubNet net{{{"laptop", Level::Operate}}};
};

// {"code": code, "message": message}, for comparing error objects.
Json failure_of(std::string_view code, std::string_view message);

}  // namespace korvo_agent::hub::testing_support
