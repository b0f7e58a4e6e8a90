// korvo_client/legacy_state.cpp — the one-time move of the agent's identity key and device list
// out of the folder that older agents kept them in.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "korvo_client/agent_service.h"
#include "korvo_client/discovery.h"
#include "korvo_client/private_files.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::agent_service {
namespace {

namespace fs = std::filesystem;

// The agent's files that older versions kept beside the daemon's home, in the order they move.
constexpr std::string_view kLegacyFiles[] = {"identity.key", "devices.json"};

std::expected<std::vector<std::uint8_t>, IoError> read_whole(const fs::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::last_os_error());
    }
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

// The old file at `to`: renamed when both sides share a file system, else copied whole (a
// failed copy leaves no partial file) and the old one removed after.
std::expected<void, IoError> move_file(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  auto bytes = read_whole(from);
  if (!bytes) return std::unexpected(bytes.error());
  if (auto written = private_files::write_private(to, *bytes); !written) return written;
  if (::unlink(from.c_str()) != 0) return std::unexpected(IoError::last_os_error());
  return {};
}

}  // namespace

std::expected<void, IoError> adopt_legacy_state() {
  const fs::path old_dir = discovery::config_dir() / "agent";
  const fs::path new_dir = discovery::korvo_config_dir() / "agent";
  if (old_dir.native() == new_dir.native() || old_dir == new_dir) return {};
  for (const std::string_view name : kLegacyFiles) {
    const fs::path old_file = old_dir / name;
    const fs::path new_file = new_dir / name;
    std::error_code ec;
    if (!fs::is_regular_file(old_file, ec)) continue;
    // An existing new file is never overwritten; the old one then stays where it is.
    if (fs::exists(new_file, ec)) continue;
    if (auto made = private_files::private_dir(new_dir); !made) return made;
    if (auto moved = move_file(old_file, new_file); !moved) return moved;
  }
  return {};
}

}  // namespace korvo_client::agent_service
