// testing/fake_tolka/command_line.h — the `fake-tolka` program: a scripted tolka agent on
// 127.0.0.1 that later tests and people drive by its ticket.
//   fake-tolka [--script FILE] [--log FILE]
// prints its ticket as the first line of its output, then serves until its standard input ends.
// Each request is logged as one JSON line (request_log.h) to FILE, or after the ticket on the
// output. Without a script it plays the demo agent (script.h).
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace korvo_testing::fake_tolka {

// Exit status: 0 once the input has ended, 1 when the script, the log or the endpoint fails (the
// reason on `err`), 2 for a usage error.
int run_command_line(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);

}  // namespace korvo_testing::fake_tolka
