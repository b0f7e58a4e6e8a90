// korvo/gui/files/test_images.h — picture fixtures for the files tab's tests and benchmarks,
// drawn by ImageMagick and measured by its `identify`, so that the sizes the tests expect come
// from another program than the one under test.
//   magick({"-size", "37x21", "xc:red", (dir / "a.png").string()});
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "korvo_client/ssh_target.h"

namespace korvo::gui::files::testing {

// Runs `command` through the shell and returns its standard output and exit status.
inline std::pair<std::string, int> run_command(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {out, -1};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return {out, ::pclose(pipe)};
}

inline std::string quoted(std::initializer_list<std::string> words) {
  std::string line;
  for (const auto& w : words) line += " " + korvo_client::transport::quote(w);
  return line;
}

// ImageMagick's convert with these arguments; true when it succeeded.
inline bool magick(std::initializer_list<std::string> args) {
  return run_command("convert" + quoted(args) + " 2>&1").second == 0;
}

// "W H" of a picture as ImageMagick reads it (the first frame of an icon).
inline std::string identify_size(const std::filesystem::path& file) {
  return run_command("identify -format '%w %h\\n'" + quoted({file.string()}) +
                     " 2>/dev/null |"
                     " head -n 1")
      .first;
}

}  // namespace korvo::gui::files::testing
