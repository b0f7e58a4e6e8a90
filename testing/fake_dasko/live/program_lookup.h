// testing/fake_dasko/live/program_lookup.h — where a command name is found on PATH, as a shell
// would look for it, so that the daemon can refuse an agent that is not installed before it
// starts anything.
//   auto claude = find_program("claude", std::getenv("PATH"));
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvo_testing::fake_dasko::live {

// `name` itself when it holds a "/" and is executable; else the first executable file of that
// name in the folders of `path` (":"-separated; an empty entry is the working folder).
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path);

}  // namespace korvo_testing::fake_dasko::live
