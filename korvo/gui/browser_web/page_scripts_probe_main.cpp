// korvo/gui/browser_web/page_scripts_probe_main.cpp — the page script probe's main(), which
// takes the page server's addresses from the command line, and their accessors
// (page_scripts_probe.h).
#include "korvo/gui/browser_web/page_scripts_probe.h"

#include <gtest/gtest.h>
#include <QtWidgets/QApplication>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "testing/temp_dir.h"

namespace korvo::gui::browser_web::testing {
namespace {

std::string g_base;         // the page server's address, without a trailing "/"
std::string g_closed_port;  // nothing listens there
std::string g_server_log;   // the page server's request lines
std::filesystem::path g_config;

}  // namespace

std::string page(std::string_view path) { return g_base + "/" + std::string(path); }

const std::string& closed_port() { return g_closed_port; }

std::string server_log() {
  std::ifstream in(g_server_log);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

const std::filesystem::path& config_dir() { return g_config; }

}  // namespace korvo::gui::browser_web::testing

int main(int argc, char** argv) {
  namespace probe = korvo::gui::browser_web::testing;
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--base-url=")) probe::g_base = arg.substr(11);
    if (arg.starts_with("--closed-port=")) probe::g_closed_port = arg.substr(14);
    if (arg.starts_with("--server-log=")) probe::g_server_log = arg.substr(13);
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  korvo_testing::TempDir config;
  probe::g_config = config.path();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
