// tools/tolka_cli/peer_lines.h — the lines of `tolka-cli serve`: what it prints for each event of
// the local peer and each request its service answered, and the commands it reads on standard
// input, one JSON object a line:
//   {"command":"add","id":ID,"name":NAME}          adds (or renames) a person contact
//   {"command":"accept","id":ID}                   accepts the device's pairing request
//   {"command":"remove","id":ID}                   removes a contact
//   {"command":"taking_calls","on":BOOL}           switches taking calls
//   {"command":"daemons","list":[{"id","name"}]}   replaces the agent list
//   {"command":"attach"|"detach","channel":C,"agent":ID}  attaches an agent to a channel
//   {"command":"heard"}                            prints {"heard":[IDS]} (contacts heard since)
// Each command is answered by {"done":COMMAND} or {"error":TEXT}.
//   out << event_line(peer::Knock{id}).dump();  // {"event":"knock","id":"…"}
#pragma once

#include <expected>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer/event.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/wire.h"

namespace tolka_cli {

// {"event":"line","thread","from","who","text","channel"?}, {"event":"knock","id"} or
// {"event":"mention","thread","agent","name"}.
korvo_client::Json event_line(const korvo_client::tolka::peer::Event& event);

// {"request":METHOD,"from":CALLER,"params":…} and then "result" or "error" {"code","message"}.
korvo_client::Json answer_line(
    const std::string& caller, const std::string& method, const korvo_client::Json& params,
    const std::expected<korvo_client::Json, korvo_client::tolka::wire::WireError>& answer);

// Runs the command in `line` on `peer`; the line to print in answer.
korvo_client::Json run_command(korvo_client::tolka::peer::Local& peer, std::string_view line);

}  // namespace tolka_cli
