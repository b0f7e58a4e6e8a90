// testing/fake_dasko/session_server.h — the fake daemon's scripted session side: serves the binary
// session protocol on "dasko-client.sock", one thread per connection. Each connection answers the
// handshake as the script says (Welcome, Ready, EndpointIdentity; then the client's TerminalColors
// when Ready asked for it), plays the script's steps, and from then on logs what the client sends
// until the client goes away.
//   auto server = serve_script(std::move(listener), script, log, stop);
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/connection_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/unix_listener.h"

namespace korvo_testing::fake_dasko {

// Serves `script` on `listener` until the server is destroyed (which ends every connection; the
// socket file is the owner's to remove). `log` and `stop` must outlive the server; a script's
// exit step triggers `stop`. Fails when no thread can be started.
std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_script(
    korvo_client::UniqueFd listener, Script script, const EventLog& log, const StopSignal& stop);

}  // namespace korvo_testing::fake_dasko
