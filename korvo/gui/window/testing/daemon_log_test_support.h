// korvo/gui/window/testing/daemon_log_test_support.h — the requests that the attach fixture's fake
// daemon logged, read back as JSON: what a window sent to the daemon's request API. Compiled once,
// in daemon_log_test_support.cpp, apart from the window's headers.
//   EXPECT_EQ(params_of(w.f, "task.retry")[0], Json::parse(R"({"id":"t2"})"));
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo::gui::testing {

class AttachFixture;

// The params of every request for `method` in the fake daemon's log, in order.
std::vector<korvo_client::Json> params_of(const AttachFixture& f, std::string_view method);
// How many requests for `method` are in that log: for a waiting fixture, without the JSON header.
std::size_t requests_logged(const AttachFixture& f, std::string_view method);

}  // namespace korvo::gui::testing
