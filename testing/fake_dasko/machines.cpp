// testing/fake_dasko/machines.cpp — the machine catalog and the commands that read and change it.
#include "testing/fake_dasko/machines.h"

#include <sys/utsname.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"
#include "korvo_client/private_files.h"
#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

constexpr std::string_view kCatalogFile = "machines.json";
// What a machine's daemon may print for `--version` and `ping`.
constexpr std::size_t kRemoteOutputLimit = 64 << 10;

struct Machine {
  std::string id;
  std::string label;
  std::string destination;
  std::string remote_binary;
  bool enabled = true;
  bool automatic_provisioning = false;
  std::string preferred_session;  // empty: the machine's default session
};

void report_failure(std::string_view text) { fmt::print(stderr, "{}\n", text); }

fs::path catalog_path() { return korvo_client::discovery::config_dir() / kCatalogFile; }

std::expected<std::vector<Machine>, std::string> load() {
  const fs::path file = catalog_path();
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::vector<Machine>{};
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const Json json = Json::parse(text.str(), nullptr, false);
  const auto list = json.is_object() ? json.find("machines") : json.end();
  if (list == json.end() || !list->is_array()) {
    return std::unexpected(fmt::format("cannot read the machine catalog {}", file.string()));
  }
  std::vector<Machine> out;
  for (const Json& entry : *list) {
    // A member of another type keeps its default: a catalog a person edited still reads.
    Machine m;
    m.enabled = false;
    if (!entry.is_object()) continue;
    live::read_member(entry, "id", m.id);
    live::read_member(entry, "label", m.label);
    live::read_member(entry, "destination", m.destination);
    live::read_member(entry, "remote_binary", m.remote_binary);
    live::read_member(entry, "enabled", m.enabled);
    live::read_member(entry, "automatic_provisioning", m.automatic_provisioning);
    live::read_member(entry, "preferred_session", m.preferred_session);
    if (!m.id.empty()) out.push_back(std::move(m));
  }
  return out;
}

Json to_json(const Machine& m) {
  Json entry = live::json_object({{"id", m.id},
                                  {"label", m.label},
                                  {"destination", m.destination},
                                  {"remote_binary", m.remote_binary},
                                  {"enabled", m.enabled},
                                  {"automatic_provisioning", m.automatic_provisioning}});
  if (!m.preferred_session.empty())
    live::set_member(entry, {"preferred_session", m.preferred_session});
  return entry;
}

Json catalog_json(const std::vector<Machine>& machines) {
  Json list = Json::array();
  for (const auto& m : machines) list.push_back(to_json(m));
  Json out = Json::object();
  out["machines"] = std::move(list);
  return out;
}

bool save(const std::vector<Machine>& machines) {
  const fs::path file = catalog_path();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (auto ok = korvo_client::private_files::write_private(file, catalog_json(machines).dump(2));
      !ok) {
    report_failure(fmt::format("cannot write the machine catalog {}: {}", file.string(),
                               ok.error().message()));
    return false;
  }
  return true;
}

// A word the remote shell reads back unchanged: single quotes, each quote inside as '\''.
std::string remote_word(std::string_view word) {
  const bool plain = !word.empty() && std::ranges::all_of(word, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("_./:@%+=,-").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// ssh to `destination` running `words` there; a destination is never taken for an option.
std::expected<korvo_client::child_process::Output, std::string> on_host(
    std::string_view destination, const std::vector<std::string>& words,
    std::string_view input = {}) {
  const char* ssh = std::getenv("DASKO_SSH");
  korvo_client::Command command(ssh && *ssh ? ssh : "ssh");
  command.arg("-T").arg("-o").arg("BatchMode=yes").arg("-o").arg("ConnectTimeout=10");
  command.arg(std::string(destination));
  for (const auto& w : words) command.arg(remote_word(w));
  korvo_client::child_process::RunOptions options;
  options.output_limit = kRemoteOutputLimit;
  options.error_limit = kRemoteOutputLimit;
  options.input = input;
  auto done = korvo_client::child_process::run(command, options);
  if (!done) return std::unexpected(fmt::format("cannot run ssh: {}", done.error().message()));
  return *std::move(done);
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  text.erase(text.find_last_not_of(" \t\r\n") + 1);
  return text.substr(first);
}

// The daemon on the host answers `--version`.
std::expected<void, std::string> verify_binary(std::string_view destination,
                                               std::string_view binary) {
  auto done = on_host(destination, {std::string(binary), "--version"});
  if (!done) return std::unexpected(done.error());
  if (!done->success()) {
    const std::string why = done->stderr_text();
    return std::unexpected(fmt::format("`{}` does not run on {}{}{}", binary, destination,
                                       why.empty() ? "" : ": ", why));
  }
  return {};
}

// The first daemon binary the host has: on its PATH, in ~/.local/bin, or one installed earlier.
std::optional<std::string> find_binary(std::string_view destination) {
  const std::string script =
      "for b in \"$HOME/.local/bin/dasko\" \"$(command -v dasko 2>/dev/null)\" "
      "\"$HOME\"/.local/share/dasko/remote/v*/*/dasko; do "
      "if [ -f \"$b\" ] && [ -x \"$b\" ]; then echo \"$b\"; exit 0; fi; done; exit 1";
  auto done = on_host(destination, {"/bin/sh", "-c", script});
  if (!done || !done->success()) return std::nullopt;
  std::string path = trimmed(done->stdout_bytes);
  if (path.empty() || path.front() != '/') return std::nullopt;
  return path;
}

std::string platform() {
  utsname name{};
  ::uname(&name);
  return fmt::format("{}-linux", name.machine);
}

// Puts a daemon on the host: a script that runs this very program live, under the folder where
// installed daemons live. Gives its path there.
std::expected<std::string, std::string> install(std::string_view destination) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected("cannot tell where this program is");
  const std::string program =
      fmt::format("#!/bin/sh\n# The stand-in daemon, live on this host.\nexec {} --live \"$@\"\n",
                  remote_word(self.string()));
  const std::string script = fmt::format(
      "dir=\"$HOME/.local/share/dasko/remote/v{}/{}\" && mkdir -p \"$dir\" && "
      "cat > \"$dir/dasko\" && chmod 755 \"$dir/dasko\" && echo \"$dir/dasko\"",
      kDaemonVersion, platform());
  auto done = on_host(destination, {"/bin/sh", "-c", script}, program);
  if (!done) return std::unexpected(done.error());
  const std::string path = trimmed(done->stdout_bytes);
  if (!done->success() || path.empty()) {
    const std::string why = done->stderr_text();
    return std::unexpected(fmt::format("could not install Dasko on {}{}{}", destination,
                                       why.empty() ? "" : ": ", why));
  }
  return path;
}

// The binary to save for a machine: the one given, else one the host has, else (when asked)
// one installed there.
std::expected<std::string, std::string> binary_for(std::string_view destination,
                                                   const std::optional<std::string>& given,
                                                   bool may_install) {
  if (given) {
    if (auto ok = verify_binary(destination, *given); !ok) return std::unexpected(ok.error());
    return *given;
  }
  if (auto found = find_binary(destination)) {
    if (verify_binary(destination, *found)) return *found;
  }
  if (!may_install) {
    return std::unexpected(
        fmt::format("no Dasko found on {}; add --install to install it there", destination));
  }
  auto installed = install(destination);
  if (!installed) return installed;
  if (auto ok = verify_binary(destination, *installed); !ok) return std::unexpected(ok.error());
  return installed;
}

bool valid_id(std::string_view id) {
  return id != "local" && id != "default" && !id.starts_with('-') &&
         korvo_client::discovery::validate_session(id).has_value();
}

// An ssh destination: a host alias, a name or user@host; never an option, a blank or a control.
bool valid_destination(std::string_view host) {
  return !host.empty() && host.front() != '-' && std::ranges::none_of(host, [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) ||
           std::iscntrl(static_cast<unsigned char>(c));
  });
}

std::vector<Machine>::iterator find(std::vector<Machine>& machines, std::string_view id) {
  return std::ranges::find(machines, id, &Machine::id);
}

int add(std::span<const std::string> words) {
  if (words.empty()) return 2;
  Machine machine;
  machine.id = words[0];
  std::optional<std::string> binary;
  bool install_missing = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool valued = i + 1 < words.size();
    if (w == "--host" && valued) {
      machine.destination = words[++i];
    } else if (w == "--label" && valued) {
      machine.label = words[++i];
    } else if (w == "--session" && valued) {
      machine.preferred_session = words[++i];
    } else if (w == "--remote-binary" && valued) {
      binary = words[++i];
    } else if (w == "--install") {
      install_missing = true;
    } else if (w == "--disabled") {
      machine.enabled = false;
    } else {
      return 2;
    }
  }
  if (!valid_id(machine.id)) {
    report_failure(
        fmt::format("invalid machine id `{}`: use letters, digits, '-', '_' and '.'", machine.id));
    return 1;
  }
  if (!valid_destination(machine.destination)) {
    report_failure(fmt::format("invalid host `{}`", machine.destination));
    return 1;
  }
  if (!machine.preferred_session.empty() &&
      !korvo_client::discovery::validate_session(machine.preferred_session)) {
    report_failure(fmt::format("invalid session name: {}", machine.preferred_session));
    return 1;
  }
  if (binary && (binary->empty() || binary->front() == '-')) {
    report_failure(fmt::format("invalid remote binary `{}`", *binary));
    return 1;
  }
  auto machines = load();
  if (!machines) {
    report_failure(machines.error());
    return 1;
  }
  if (find(*machines, machine.id) != machines->end()) {
    report_failure(fmt::format("machine `{}` already exists", machine.id));
    return 1;
  }
  machine.automatic_provisioning = install_missing;
  // A disabled profile is saved as given, unchecked: it reaches nothing until enabled.
  if (machine.enabled || binary) {
    auto verified = machine.enabled ? binary_for(machine.destination, binary, install_missing)
                                    : std::expected<std::string, std::string>(*binary);
    if (!verified) {
      report_failure(verified.error());
      return 1;
    }
    machine.remote_binary = *verified;
  }
  machines->push_back(machine);
  if (!save(*machines)) return 1;
  fmt::print("added machine {} ({}, binary {})\n", machine.id, machine.destination,
             machine.remote_binary.empty() ? "none" : machine.remote_binary);
  return 0;
}

int status(std::string_view id) {
  auto machines = load();
  if (!machines) {
    report_failure(machines.error());
    return 1;
  }
  const auto m = find(*machines, id);
  if (m == machines->end()) {
    report_failure(fmt::format("no machine `{}`", id));
    return 1;
  }
  Json out = Json::object();
  if (!m->enabled || m->remote_binary.empty()) {
    out["state"] = m->enabled ? "unverified" : "disabled";
  } else {
    std::vector<std::string> words{m->remote_binary};
    if (!m->preferred_session.empty()) {
      words.push_back("--session");
      words.push_back(m->preferred_session);
    }
    words.push_back("ping");
    auto done = on_host(m->destination, words);
    const Json reply =
        done && done->success() ? Json::parse(done->stdout_bytes, nullptr, false) : Json();
    if (reply.is_object()) {
      out["state"] = "online";
      out["probe"] = reply;
    } else {
      out["state"] = "offline";
      out["error"] = done ? done->stderr_text() : done.error();
    }
  }
  fmt::print("{}\n", out.dump());
  return 0;
}

int change(std::string_view verb, std::span<const std::string> words) {
  if (words.empty() || words.size() > 2) return 2;
  const bool install_missing = words.size() == 2 && words[1] == "--install";
  if (words.size() == 2 && (verb != "enable" || !install_missing)) return 2;
  auto machines = load();
  if (!machines) {
    report_failure(machines.error());
    return 1;
  }
  const auto m = find(*machines, words[0]);
  if (m == machines->end()) {
    report_failure(fmt::format("no machine `{}`", words[0]));
    return 1;
  }
  if (verb == "remove") {
    machines->erase(m);
  } else if (verb == "disable") {
    m->enabled = false;
  } else {
    // Enabling checks the machine's daemon again, installing one when asked.
    auto binary = binary_for(m->destination,
                             m->remote_binary.empty() || install_missing
                                 ? std::nullopt
                                 : std::optional<std::string>(m->remote_binary),
                             install_missing);
    if (!binary) {
      report_failure(binary.error());
      return 1;
    }
    m->remote_binary = *binary;
    m->enabled = true;
  }
  return save(*machines) ? 0 : 1;
}

int list(bool json) {
  auto machines = load();
  if (!machines) {
    report_failure(machines.error());
    return 1;
  }
  if (json) {
    fmt::print("{}\n", catalog_json(*machines).dump());
    return 0;
  }
  for (const auto& m : *machines) {
    fmt::print("{}\t{}\t{}\t{}\t{}\n", m.id, m.label, m.destination,
               m.enabled ? "enabled" : "disabled", m.remote_binary);
  }
  return 0;
}

}  // namespace

int run_machine_command(std::span<const std::string> words) {
  if (words.empty()) return 2;
  const std::string& verb = words[0];
  const auto rest = words.subspan(1);
  if (verb == "list" && rest.size() <= 1 && (rest.empty() || rest[0] == "--json")) {
    return list(!rest.empty());
  }
  if (verb == "add") return add(rest);
  if (verb == "status" && rest.size() == 1) return status(rest[0]);
  if (verb == "enable" || verb == "disable" || verb == "remove") return change(verb, rest);
  return 2;
}

}  // namespace korvo_testing::fake_dasko
