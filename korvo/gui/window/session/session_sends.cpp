/*
 * Builds one client message per call and sends it on the connection given, discarding the outcome,
 * so a caller learns nothing about a failure.
 */
#include "korvo/gui/window/session/session_sends.h"

#include "korvo_client/connection.h"

namespace korvo::gui {

namespace cm = korvo_client::client_message;

void send_peek_mode(const korvo_client::Connection& connection, korvo_client::PeekKind kind) {
  (void)connection.send(cm::PeekMode{kind});
}

void send_focus_target(const korvo_client::Connection& connection, const std::string& target) {
  (void)connection.send(cm::FocusTarget{target});
}

// `request` is the number by which the caller recognises the prepared screen.
void send_peek_geometry(const korvo_client::Connection& connection, std::uint64_t request,
                        std::uint16_t columns, std::uint16_t rows) {
  (void)connection.send(cm::PeekGeometry{request, columns, rows});
}

}  // namespace korvo::gui
