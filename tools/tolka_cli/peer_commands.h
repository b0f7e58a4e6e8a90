// tools/tolka_cli/peer_commands.h — the commands `tolka-cli serve` reads on standard input, one
// JSON object a line:
//   {"command":"add","id":ID,"name":NAME}          adds (or renames) a person contact
//   {"command":"accept","id":ID}                   accepts the device's pairing request
//   {"command":"remove","id":ID}                   removes a contact
//   {"command":"taking_calls","on":BOOL}           switches taking calls
//   {"command":"daemons","list":[{"id","name"}]}   replaces the agent list
//   {"command":"attach"|"detach","channel":C,"agent":ID}  attaches an agent to a channel
//   {"command":"say","to":KEY,"text":T}            sends a line to the contact or channel of the
//                                                  thread key KEY ("#" and a channel ID, else a
//                                                  device ID), as the client sends it
//   {"command":"heard"}                            prints {"heard":[IDS]} (contacts heard since)
// Each command is answered by {"done":COMMAND} or {"error":TEXT}.
//   out << run_command(local, R"({"command":"heard"})").dump();  // {"heard":[…]}
#pragma once

#include <string_view>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer/local.h"

namespace tolka_cli {

// Runs the command in `line` on `peer`; the line to print in answer.
korvo_client::Json run_command(korvo_client::tolka::peer::Local& peer, std::string_view line);

}  // namespace tolka_cli
