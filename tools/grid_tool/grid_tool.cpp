// tools/grid_tool/grid_tool.cpp — the command line of korvo-grid-tool.
#include "tools/grid_tool/grid_tool.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace korvo::tools::grid_tool {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "usage: korvo-grid-tool list FIXTURE.json [--row N]\n"
      "       korvo-grid-tool render FIXTURE.json OUT.png [--dpr D]\n";
  if (args.size() < 2 || (args[0] != "list" && args[0] != "render")) {
    err << usage;
    return 2;
  }
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    err << "korvo-grid-tool: cannot read " << args[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto fixture = parse_fixture(text.str());
  if (!fixture) {
    err << "korvo-grid-tool: " << args[1] << ": " << fixture.error() << "\n";
    return 1;
  }
  if (args[0] == "list") {
    std::optional<int> row;
    if (args.size() == 4 && args[2] == "--row") {
      row = std::atoi(args[3].c_str());
    } else if (args.size() != 2) {
      err << usage;
      return 2;
    }
    write_display_lists(*fixture, row, out);
    return 0;
  }
  if (args.size() < 3) {
    err << usage;
    return 2;
  }
  double dpr = 1;
  if (args.size() == 5 && args[3] == "--dpr") {
    dpr = std::atof(args[4].c_str());
    if (!(dpr >= 0.5 && dpr <= 4)) {
      err << "korvo-grid-tool: --dpr must be between 0.5 and 4\n";
      return 2;
    }
  } else if (args.size() != 3) {
    err << usage;
    return 2;
  }
  const QImage image = render_fixture(*fixture, dpr);
  if (!image.save(QString::fromStdString(args[2]), "PNG")) {
    err << "korvo-grid-tool: cannot write " << args[2] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace korvo::tools::grid_tool
