// korvo_agent/hub/host_test_support.cpp — the fixture home, saved machine and stand-in ssh of the
// host methods' tests.
#include "korvo_agent/hub/host_test_support.h"

#include <cstdlib>

#include "korvo_index/scan_test_fixture.h"

namespace korvo_agent::hub::testing_support {

HostNet::HostNet(Options options)
    : env_{{"HOME", options.home_set ? std::optional(home().string()) : std::nullopt},
           {"PATH", path_with(options.path_prefix)}},
      ssh_(std::make_unique<korvo_index::testing::SshStandIn>(dir_.path(), home(), options.shell)) {
  fs::create_directories(home());
  net.save_machines(korvo_client::parse_json(R"([
      {"id": "beta", "destination": "beta.example", "remote_binary": "/opt/dasko", "enabled": true}
    ])").value());
  // Like ssh, the remote shell starts in the home folder; every call's words are logged.
  net.write_ssh("printf '%s\\n' \"$*\" >> '" + (dir_.path() / "ssh-calls").string() + "'\ncd '" +
                home().string() + "' && exec '" + ssh_->program().string() + "' \"$@\"");
}

HostNet::~HostNet() = default;

std::vector<std::string> HostNet::ssh_runs() const { return ssh_->runs(); }

std::string HostNet::ssh_calls() const {
  return korvo_testing::read_file(dir_.path() / "ssh-calls");
}

Json HostNet::ask(std::string_view request) const {
  const std::string line = net.ask(0, request);
  return korvo_client::parse_json_or_discarded(line);
}

Json HostNet::error_of(const Json& reply) {
  return reply.is_object() ? reply.value("error", Json()) : Json();
}

std::optional<std::string> HostNet::path_with(const fs::path& prefix) {
  const char* path = std::getenv("PATH");
  const std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  return prefix.empty() ? rest : prefix.string() + ":" + rest;
}

Json failure_of(std::string_view code, std::string_view message) {
  return Json{{"code", code}, {"message", message}};
}

}  // namespace korvo_agent::hub::testing_support
