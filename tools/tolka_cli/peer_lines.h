// tools/tolka_cli/peer_lines.h — the lines of `tolka-cli serve`: what it prints for each event of
// the local peer and each request its service answered (the commands it reads are in
// peer_commands.h).
//   out << event_line(peer::Knock{id}).dump();  // {"event":"knock","id":"…"}
#pragma once

#include <expected>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer/event.h"
#include "korvo_client/tolka/wire.h"

namespace tolka_cli {

// {"event":"line","thread","from","who","text","channel"?}, {"event":"knock","id"} or
// {"event":"mention","thread","agent","name"}.
korvo_client::Json event_line(const korvo_client::tolka::peer::Event& event);

// {"request":METHOD,"from":CALLER,"params":…} and then "result" or "error" {"code","message"}.
korvo_client::Json answer_line(
    const std::string& caller, const std::string& method, const korvo_client::Json& params,
    const std::expected<korvo_client::Json, korvo_client::tolka::wire::WireError>& answer);

}  // namespace tolka_cli
