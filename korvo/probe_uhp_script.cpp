// korvo/probe_uhp_script.cpp — the fake daemon's script for the request API's probe tests,
// compiled apart from them: the JSON built here from initializer lists is the heaviest part.
#include <string>

#include "korvo/probe_test_support.h"
#include "korvo_client/json.h"

namespace korvo::probe::probe_testing {

using korvo_client::Json;

std::string uhp_script(bool frames) {
  // The text is 16 bytes: two styling sequences of 4, "hi" with 2, a line feed and "there" with 5.
  // It holds two rows while "lines" says 3, so a probe that prints the rows has an empty third one
  // to show. The probe's test expects these numbers, so both change together.
  Json frame = {{"event", "terminal.frame"},
                {"data",
                 {{"text", "\x1b[1mhi\x1b[0m\nthere"},
                  {"content_revision", 4},
                  {"lines", 3},
                  {"truncated", false}}}};
  // The observed line is the frame dumped to a string, JSON text inside the script's JSON. Without
  // `frames` the stream has no lines and is not kept open, so it ends before a frame. One terminal
  // id is longer than the eight characters the inventory shows and the other is shorter.
  Json script = {{"api",
                  {{"replies",
                    {{"terminal.backend.inventory",
                      {{"result",
                        {{"server_generation", "g1"},
                         {"terminals", Json::array({{{"terminal_id", "abcdef0123456789"},
                                                     {"pane_id", "3"},
                                                     {"terminal_title", "zsh"},
                                                     {"cwd", "/src"}},
                                                    {{"terminal_id", "t2"},
                                                     {"pane_id", "7"},
                                                     {"terminal_title", "vim notes.md"},
                                                     {"cwd", "/notes"}}})}}}}},
                     {"terminal.backend.observe",
                      {{"lines", frames ? Json::array({frame.dump()}) : Json::array()},
                       {"keep_open", frames}}}}}}}};
  return script.dump();
}

}  // namespace korvo::probe::probe_testing
