/*
 * Names a target and finds its socket path, asking discovery only when no explicit socket is set.
 */
#include "korvo_client/connect_target.h"

#include "korvo_client/discovery.h"

namespace korvo_client {

std::string ConnectTarget::label() const {
  // Session first, unlike resolve(): with both set, the label shows the session while the socket
  // decides the path.
  if (session) return *session;
  if (socket) return socket->string();
  return "default";
}

std::filesystem::path ConnectTarget::resolve() const {
  if (socket) return *socket;
  return discovery::client_socket_path_under(discovery::config_dir(), session);
}

std::filesystem::path ConnectTarget::resolve(const Environment& env) const {
  if (socket) return *socket;
  return discovery::client_socket_path_under(discovery::config_dir(env), session);
}

}  // namespace korvo_client
