// korvo_client/control_fwd.h — the names of the request API's client and of the session side's
// error, for headers that only declare calls taking the one and failing with the other. Files that
// make the calls or read the errors include korvo_client/control.h and korvo_client/error.h.
#pragma once

namespace korvo_client {
namespace error {
class Error;
}  // namespace error
using error::Error;

namespace control {
class ControlClient;
}  // namespace control
using control::ControlClient;
}  // namespace korvo_client
