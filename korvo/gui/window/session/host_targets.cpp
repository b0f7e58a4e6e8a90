/*
 * Turns an optional machine name or an endpoint key into the place where file jobs run, or into an
 * error text for the user.
 */
#include "korvo/gui/window/session/host_targets.h"

#include <utility>

#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

constexpr char kNoFileTarget[] = "This machine has no SSH profile to read files over";

}  // namespace

std::expected<jobs::HostTarget, std::string> remote_read_target(
    const KorvoView& v, const std::optional<std::string>& machine) {
  if (!machine) return jobs::HostTarget{};
  const auto* saved = find_machine(v.machines, *machine);
  // An unknown machine and a saved one without SSH both end up with no target and give the same
  // error.
  auto ssh = saved != nullptr ? saved->ssh_target() : std::nullopt;
  if (!ssh) return std::unexpected(std::string(kNoFileTarget));
  return jobs::HostTarget{std::move(ssh)};
}

std::expected<jobs::HostTarget, std::string> endpoint_read_target(const KorvoView& v,
                                                                  std::string_view endpoint) {
  // The key "local" becomes no machine here, and so this computer.
  return remote_read_target(v, endpoint_from_key(std::string(endpoint)));
}

}  // namespace korvo::gui
