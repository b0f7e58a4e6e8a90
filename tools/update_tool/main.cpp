// korvo-update-tool: the update engine's check, download and install from the command line.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/updater/feed.h"
#include "tools/update_tool/update_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto feed = korvo::gui::updater::FeedConfig::resolve("", std::nullopt);
  return korvo::tools::update::run(args, feed.public_key, stdout, stderr);
}
