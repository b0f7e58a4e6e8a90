// korvo_agent/hub/launch_flags.cpp — reading and checking a launch request's extra flags.
#include "korvo_agent/hub/launch_flags.h"

#include <fmt/format.h>

#include "korvo_client/json.h"

namespace korvo_agent::hub {

std::expected<std::string, std::string> extra_arg(const korvo_client::Json& value) {
  const auto refused = [] {
    return std::unexpected(
        fmt::format("each of `args` must be one line of at most {} bytes", kMaxLaunchFlagBytes));
  };
  if (!value.is_string()) return refused();
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() > kMaxLaunchFlagBytes) return refused();
  // These bytes never occur inside a longer UTF-8 sequence, so a byte scan finds exactly the
  // characters.
  if (text.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) return refused();
  return text;
}

std::expected<std::vector<std::string>, std::string> extra_args(const korvo_client::Json* args) {
  if (args == nullptr || args->is_null()) return std::vector<std::string>{};
  if (!args->is_array()) return std::unexpected(std::string("`args` must be a list of launch flags"));
  if (args->size() > kMaxLaunchFlags) {
    return std::unexpected(fmt::format("`args` takes at most {} flags", kMaxLaunchFlags));
  }
  std::vector<std::string> flags;
  flags.reserve(args->size());
  for (const auto& value : *args) {
    auto flag = extra_arg(value);
    if (!flag) return std::unexpected(std::move(flag.error()));
    flags.push_back(std::move(*flag));
  }
  return flags;
}

}  // namespace korvo_agent::hub
