/*
 * Reads back what a paste sent: the text is taken from the daemon's log as JSON, then split by a
 * real shell, so quoting is judged by the shell's own rules.
 */
#include "korvo/gui/window/panes/image_paste_test_support.h"

#include <cstdio>
#include <sstream>

#include "korvo_client/json.h"
#include "korvo_client/paste.h"

namespace korvo::gui::testing {

std::string pasted_text(const AttachFixture& f) {
  const auto lines = f.log_lines_containing(" Paste text=");
  if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " pastes>";
  const std::string& line = lines[0];
  return korvo_client::parse_json_or_discarded(line.substr(line.find("text=") + 5))
      .get<std::string>();
}

std::vector<std::string> shell_words(const std::string& typed) {
  // The typed text goes in unquoted, for the inner shell to split; shell_word quotes the whole
  // script once for the shell that popen starts. A path containing a newline would come back as
  // two words.
  const std::string script = "printf '%s\\n' " + typed;
  const std::string command = "/bin/sh -c " + korvo_client::paste::shell_word(script);
  std::vector<std::string> words;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return words;
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  std::istringstream lines(out);
  for (std::string word; std::getline(lines, word);) words.push_back(word);
  return words;
}

}  // namespace korvo::gui::testing
