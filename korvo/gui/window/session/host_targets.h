// korvo/gui/window/session/host_targets.h — where the file operations of a machine run: this
// computer, or the saved machine's SSH target.
//   auto host = remote_read_target(view, view.endpoint);
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"

namespace korvo::gui {

class KorvoView;

// This computer for none, else the saved machine's SSH target; "This machine has no SSH profile
// to read files over" without one. A machine named "local" is a remote name like any other and
// matches no saved machine's key.
std::expected<jobs::HostTarget, std::string> remote_read_target(
    const KorvoView& view, const std::optional<std::string>& machine);
// The same for an endpoint key ("local" or a machine name).
std::expected<jobs::HostTarget, std::string> endpoint_read_target(const KorvoView& view,
                                                                  std::string_view endpoint);

}  // namespace korvo::gui
