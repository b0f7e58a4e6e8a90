// korvo/ctl/socket_file.h — the name of the window's control socket in the configuration
// directory, for code that only needs to find it (the server and client include it too).
#pragma once

#include <string_view>

namespace korvo::ctl {

inline constexpr std::string_view kSocketFile = "korvo.sock";

}  // namespace korvo::ctl
