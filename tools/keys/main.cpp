// tools/keys/main.cpp — korvo-keys encode | map | watch.
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/keys/keys_tool.h"
#include "tools/keys/watch.h"

namespace {

// Picks the subcommand from the first word and passes its result to the standard streams and the
// exit status; anything unrecognised prints this text and exits with 2.
constexpr const char* kUsage =
    "usage: korvo-keys encode KEY [--ctrl] [--alt] [--shift] [--super] [--text T]\n"
    "       korvo-keys map\n"
    "       korvo-keys watch\n";

}  // namespace

int main(int argc, char** argv) {
  namespace tool = korvo::tools::keys;
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "encode") {
    // `argv + 2` is in range, as a matched command means `argc` is at least 2.
    std::vector<std::string_view> args(argv + 2, argv + argc);
    tool::ToolResult r = tool::encode(args);
    std::fputs(r.out.c_str(), stdout);
    std::fputs(r.err.c_str(), stderr);
    return r.status;
  }
  // Extra words after `map` fall through to the usage text.
  if (command == "map" && argc == 2) {
    std::fputs(tool::map_listing().c_str(), stdout);
    return 0;
  }
  if (command == "watch" && argc == 2) return tool::run_watch(argc, argv);
  std::fputs(kUsage, stderr);
  return 2;
}
