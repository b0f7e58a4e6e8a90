// testing/fake_tolka/command_line.cpp — the options of `fake-tolka`, and its run.
#include "testing/fake_tolka/command_line.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "testing/fake_tolka/fake_tolka.h"

namespace korvo_testing::fake_tolka {
namespace {

struct CommandLine {
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> log;
};

// Takes the arguments as pairs of name and value, hence the step of 2. An empty result means a
// usage error; a lone --script is one, because i + 1 = 1 already reaches the size of 1.
std::optional<CommandLine> parse_args(const std::vector<std::string_view>& args) {
  CommandLine parsed;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
    std::optional<std::filesystem::path>* slot = nullptr;
    if (args[i] == "--script") slot = &parsed.script;
    if (args[i] == "--log") slot = &parsed.log;
    if (!slot || *slot) return std::nullopt;  // unknown, or given twice
    *slot = std::filesystem::path(args[i + 1]);
  }
  return parsed;
}

}  // namespace

int run_command_line(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  auto parsed = parse_args(args);
  if (!parsed) {
    err << "usage: fake-tolka [--script FILE] [--log FILE]\n";
    return 2;
  }
  auto script = parsed->script ? load_script(*parsed->script) : demo_script();
  if (!script) {
    err << "fake-tolka: " << script.error() << '\n';
    return 1;
  }
  // Declared before the fake so that it is destroyed after it: the fake's destructor joins the
  // threads that may still write through the reference held by on_request.
  std::ofstream log_file;
  if (parsed->log) {
    log_file.open(*parsed->log, std::ios::app | std::ios::binary);
    if (!log_file) {
      err << "fake-tolka: log " << parsed->log->string() << ": cannot be opened\n";
      return 1;
    }
  }
  std::ostream& log = parsed->log ? static_cast<std::ostream&>(log_file) : out;
  Options options;
  // The flush lets someone following the log see a request while the program still runs.
  options.on_request = [&log](const LoggedRequest& request) { log << request.line() << std::endl; };
  auto fake = FakeTolka::start(std::move(*script), std::move(options));
  if (!fake) {
    err << "fake-tolka: " << fake.error() << '\n';
    return 1;
  }
  // Nobody can call before the ticket is out, so it never meets a request line.
  out << (*fake)->ticket() << std::endl;
  // The maximum count means no limit, so this discards input until it ends. Returning then
  // destroys the fake, which closes its endpoint and joins its threads.
  in.ignore(std::numeric_limits<std::streamsize>::max());
  return 0;
}

}  // namespace korvo_testing::fake_tolka
