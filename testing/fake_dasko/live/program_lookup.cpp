// testing/fake_dasko/live/program_lookup.cpp — the PATH walk.
#include "testing/fake_dasko/live/program_lookup.h"

#include <unistd.h>

namespace korvo_testing::fake_dasko::live {

namespace fs = std::filesystem;

namespace {

// Tries the entries of a PATH string from left to right; runnable is the shared test, and a file
// system error counts as a no.
bool runnable(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> find_program(std::string_view name, std::string_view path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    return runnable(fs::path(name)) ? std::optional<fs::path>(fs::path(name)) : std::nullopt;
  }
  // The <= also gives an empty last entry its turn: "/bin:" has size 5, so after "/bin" the loop
  // runs with at = 5, tries ".", and stops at 6.
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find(':', at), path.size());
    const std::string_view dir = path.substr(at, end - at);
    const fs::path candidate = (dir.empty() ? fs::path(".") : fs::path(dir)) / name;
    if (runnable(candidate)) return candidate;
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace korvo_testing::fake_dasko::live
