// korvo_client/uhp_test_support.cpp — the request API client tests' shared stand-in and steps.
#include "korvo_client/uhp_test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvo_client::uhp::uhp_test {

LocalApi::LocalApi(korvo_testing::JsonLineServer::Handler handler)
    : server(dir.path() / "dasko.sock", std::move(handler)),
      client{std::nullopt, control::Endpoint(control::UnixEndpoint{dir.path() / "dasko.sock"})} {}

LocalApi::~LocalApi() = default;

std::vector<UhpEvent> drain(EventStream& events) {
  std::vector<UhpEvent> out;
  for (;;) {
    auto next = events.next_event();
    if (!next) {
      ADD_FAILURE() << next.error().message();
      return out;
    }
    if (!*next) return out;
    out.push_back(std::move(**next));
  }
}

}  // namespace korvo_client::uhp::uhp_test
