// korvo_client/uhp_test_support.h — what the request API client's tests share: a stand-in API
// on a Unix socket in a fresh directory with a client of it, and the draining of an event stream.
#pragma once

#include <vector>

#include "korvo_client/uhp.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_client::uhp::uhp_test {

// A request API on a Unix socket in a fresh directory, and a client of it without auth.
struct LocalApi {
  korvo_testing::TempDir dir;
  korvo_testing::JsonLineServer server;
  UhpClient client;

  explicit LocalApi(korvo_testing::JsonLineServer::Handler handler);
  ~LocalApi();
};

// Every event of `events` until the stream ends; fails the test on an error.
std::vector<UhpEvent> drain(EventStream& events);

}  // namespace korvo_client::uhp::uhp_test
