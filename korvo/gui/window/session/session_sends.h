// korvo/gui/window/session/session_sends.h — the messages a session switch sends to a session's
// daemon: the peek mode, the place to navigate to and the preview's grid size. Each is best effort:
// a connection that has closed is noticed by its reader, not here. Compiled once, in
// session_sends.cpp: building a client message and dropping the send's outcome compile the
// message and error variants' members in every file that sends.
#pragma once

#include <cstdint>
#include <string>

namespace korvo_client {
enum class PeekKind : std::uint8_t;
namespace connection {
class Connection;
}  // namespace connection
}  // namespace korvo_client

namespace korvo::gui {

void send_peek_mode(const korvo_client::connection::Connection& connection,
                    korvo_client::PeekKind kind);
void send_focus_target(const korvo_client::connection::Connection& connection,
                       const std::string& target);
void send_peek_geometry(const korvo_client::connection::Connection& connection,
                        std::uint64_t request, std::uint16_t columns, std::uint16_t rows);

}  // namespace korvo::gui
