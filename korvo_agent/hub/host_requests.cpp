// korvo_agent/hub/host_requests.cpp — choosing the host of a host request and taking its work
// permit, and the two host methods of their own: one commit with its patch ("hub.git.show") and
// one level of sub-folders ("hub.folders").
#include <fmt/format.h>

#include <algorithm>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/hub/records.h"
#include "korvo_client/commit.h"
#include "korvo_client/folders.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/unicode.h"

namespace korvo_agent::hub {

std::optional<std::string> trimmed_param(const Json& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  const std::string_view text =
      korvo_client::unicode::trim_white_space(it->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::string text_param(const Json& params, std::string_view key) {
  if (!params.is_object()) return {};
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::expected<HostWork, Json> Hub::host_work(std::string_view machine, std::stop_token stop) const {
  if (machine == "local") return HostWork{};
  const auto machines = saved_machines();
  const auto found = std::find_if(machines.begin(), machines.end(),
                                  [&](const auto& m) { return m.id == machine && m.enabled; });
  std::optional<korvo_client::transport::SshTarget> target;
  if (found != machines.end()) target = found->ssh_target();
  if (!target) {
    return std::unexpected(failure("not_found", fmt::format("no usable machine `{}`", machine)));
  }
  auto permit = state_->permits->acquire(stop);
  if (!permit) {
    if (permit.error() == internal::AcquireError::Closed) {
      return std::unexpected(failure("unavailable", "the hub is shutting down"));
    }
    // The request stopped waiting at its time limit and has been answered already.
    return std::unexpected(failure("timeout", "the machine did not answer in time"));
  }
  return HostWork{std::move(target), std::move(*permit)};
}

Outcome git_show_request(const Hub& hub, const Json& params, std::string_view machine,
                         std::stop_token stop) {
  const auto path = trimmed_param(params, "path");
  if (!path)
    return std::unexpected(failure("bad_request", "`path` must be the checkout's directory"));
  const auto sha = trimmed_param(params, "sha");
  if (!sha) return std::unexpected(failure("bad_request", "`sha` must name a commit"));
  const auto work = hub.host_work(machine, stop);
  if (!work) return std::unexpected(work.error());
  const auto commit = korvo_client::commit::show_commit(work->host(), *path, *sha);
  if (!commit) return std::unexpected(failure("git_failed", commit.error()));
  return commit_json(*commit);
}

Outcome folders_request(const Hub& hub, const Json& params, std::string_view machine,
                        std::stop_token stop) {
  const std::string path = trimmed_param(params, "path").value_or("~");
  const auto work = hub.host_work(machine, stop);
  if (!work) return std::unexpected(work.error());
  const auto listing = work->target ? korvo_client::folders::list_remote(*work->target, path)
                                    : korvo_client::folders::list_local(path);
  if (!listing) return std::unexpected(failure("unavailable", listing.error()));

  Json folders = Json::array();
  for (const auto& entry : listing->entries) {
    Json folder = Json::object();
    folder["name"] = entry.name;
    folder["path"] = entry.path;
    folder["git"] = entry.is_repo;
    folders.push_back(std::move(folder));
  }
  const auto parent = korvo_client::folders::parent_of(listing->path);
  Json result = Json::object();
  result["machine"] = machine;
  result["root"] = listing->path;
  result["parent"] = parent ? Json(*parent) : Json();
  result["folders"] = std::move(folders);
  return result;
}

}  // namespace korvo_agent::hub
