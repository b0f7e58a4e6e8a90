// korvo_agent/hub/launch_flags.h — the extra launch flags a device may give a launch request in
// `args`: at most kMaxLaunchFlags of them, each one line of at most kMaxLaunchFlagBytes. A flag
// reaches the agent's command line as one argument, so a line break or a NUL in it would let a
// device type more than it was allowed into the shell.
//   auto flags = extra_args(params.contains("args") ? &params["args"] : nullptr);
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_agent::hub {

inline constexpr std::size_t kMaxLaunchFlags = 32;
inline constexpr std::size_t kMaxLaunchFlagBytes = 500;

// One flag: the value's string unchanged, or "each of `args` must be one line of at most 500
// bytes" for a value that is not a string, is longer, or holds a NUL, line feed or carriage
// return (a tab and other control characters pass).
std::expected<std::string, std::string> extra_arg(const korvo_client::Json& value);

// The flags of an `args` member: none when it is absent (nullptr) or null; the array's entries
// through extra_arg, the first refusal being the error; "`args` takes at most 32 flags" for a
// longer array and "`args` must be a list of launch flags" for any other value.
std::expected<std::vector<std::string>, std::string> extra_args(const korvo_client::Json* args);

}  // namespace korvo_agent::hub
