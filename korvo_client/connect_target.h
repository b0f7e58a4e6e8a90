// korvo_client/connect_target.h — where a window attaches: a daemon session by name, or an
// explicit client socket path (the --socket option), which wins when both are given.
//   ConnectTarget target{.session = "work"};
//   auto path = target.resolve();  // <daemon home>/sessions/work/dasko-client.sock
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "korvo_client/environment.h"

namespace korvo_client {

struct ConnectTarget {
  std::optional<std::string> session;  // none: the default session
  std::optional<std::filesystem::path> socket;

  // The session name; "default" when neither is given; else the socket path as shown.
  std::string label() const;
  // The explicit socket, else the session's "dasko-client.sock" (shortened when too long).
  std::filesystem::path resolve() const;
  // The same with the daemon home read from `env` (a worker's copy of the environment).
  std::filesystem::path resolve(const Environment& env) const;
};

}  // namespace korvo_client
