#include "korvo/gui/window/session/parked_session.h"

namespace korvo::gui {

ParkedSession::ParkedSession() = default;
ParkedSession::ParkedSession(ParkedSession&&) noexcept = default;
ParkedSession& ParkedSession::operator=(ParkedSession&&) noexcept = default;
ParkedSession::~ParkedSession() = default;

}  // namespace korvo::gui
