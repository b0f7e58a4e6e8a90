// korvo_client/connector.cpp — the lookup of the agent's executable.
#include "korvo_client/connector.h"

#include <cstdlib>
#include <string_view>

#include "korvo_client/discovery.h"
#include "korvo_client/internal/path_lookup.h"

namespace korvo_client::connector {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kAgentName = "korvo-agent";

std::optional<fs::path> regular_in(const fs::path& folder) {
  const fs::path candidate = folder / kAgentName;
  std::error_code ec;
  if (fs::is_regular_file(candidate, ec)) return candidate;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> agent_binary() {
  if (const char* set = std::getenv("KORVO_AGENT_BIN"); set && *set) return fs::path(set);
  std::error_code ec;
  if (const fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) {
    if (auto found = regular_in(self.parent_path())) return found;
  }
  if (const auto daemon = discovery::dasko_binary()) {
    if (auto found = regular_in(daemon->parent_path())) return found;
  }
  // Only absolute PATH entries count: an empty or relative entry would run whatever
  // "korvo-agent" the current folder happens to hold.
  return internal::find_on_path(kAgentName);
}

}  // namespace korvo_client::connector
