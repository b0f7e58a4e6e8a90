#include "korvo/gui/window/shell/config_setup.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "korvo_client/private_files.h"
#include "korvo_client/whole_file.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
namespace private_files = korvo_client::private_files;

// Writes a private temporary sibling, then links it into place: link() fails when the target
// exists, so a settings.json another process wrote meanwhile is never replaced.
void copy_without_replacing(const std::string& text, const fs::path& target) {
  const fs::path temp = target.parent_path() /
                        (".settings.json.copy." + std::to_string(::getpid()));
  if (!private_files::write_private(temp, text)) return;
  (void)::link(temp.c_str(), target.c_str());
  std::error_code ec;
  fs::remove(temp, ec);
}

}  // namespace

void prepare_config_dir(const fs::path& daemon_home, const fs::path& config_dir) {
  if (!private_files::private_dir(config_dir)) return;
  const fs::path target = config_dir / "settings.json";
  std::error_code ec;
  if (fs::exists(target, ec) || ec) return;
  const fs::path legacy = daemon_home / kLegacySettingsFile;
  if (!fs::exists(legacy, ec) || ec) return;
  if (auto text = korvo_client::read_whole_file(legacy)) copy_without_replacing(*text, target);
}

}  // namespace korvo::gui
