// tools/tolka_cli/agent_commands.h — the commands of `tolka-cli` that talk to a tolka agent
// through the client of tolka agents, with TARGET its device ID or ticket:
//   tolka-cli probe --home H TARGET
//     the agent's health record as one JSON line;
//   tolka-cli agent --home H TARGET OPERATION [ARGUMENT…]
//     one operation: connect, sessions, create_session, transcript_page ID [BEFORE],
//     send_message ID CONTENT REQUEST_ID, abort ID, work, about, agents or routines; prints the
//     record it returns as one JSON line (nothing for send_message and abort);
//   tolka-cli watch --home H TARGET ID
//     the steps of the conversation's watch, one a line ("<type> <the event as JSON>", "quiet"
//     after a second without a line, "ended"), until it ends.
// A failure is the error's display text on the error stream after "tolka-cli: ".
//   tolka-cli agent --home /tmp/a endpoint… transcript_page 12 40
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace tolka_cli {

// `args` after "--home H": the target and the command's own arguments. Exit status as run().
int probe_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::ostream& out, std::ostream& err);
int agent_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::ostream& out, std::ostream& err);
int watch_command(std::string_view home, const std::vector<std::string_view>& args,
                  std::ostream& out, std::ostream& err);

}  // namespace tolka_cli
