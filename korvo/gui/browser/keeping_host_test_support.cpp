// korvo/gui/browser/keeping_host_test_support.cpp — the window that keeps its requests' reply
// slots, for the browser's tests over a real control socket (keeping_host_test_support.h).
#include "korvo/gui/browser/keeping_host_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

#include "korvo/ctl/client.h"
#include "korvo/ctl/server.h"
#include "korvo_client/channel.h"

namespace korvo::gui::browser::testing {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

// Defined here rather than in the header, so tests that include the header don't need the channel
// library.
struct KeepingHost::Kept {
  using Item = std::pair<ctl::Request, std::shared_ptr<ctl::ReplySlot>>;
  std::pair<channel::Sender<Item>, channel::Receiver<Item>> ends = channel::unbounded<Item>();
};

// `kept` is declared before `host`, so the channel exists before a handler can use it. The handler
// passes the slot on and returns no outcome, which leaves the request open until the test answers
// or drops the slot.
KeepingHost::KeepingHost() : kept(std::make_unique<Kept>()) {
  host.set_handler([this](const ctl::Request& request,
                          std::shared_ptr<ctl::ReplySlot> slot) -> ctl::HandlerOutcome {
    (void)kept->ends.first.send({request, std::move(slot)});
    return std::nullopt;
  });
}

// Defaulted here because `unique_ptr` needs the complete `Kept` to destroy it.
KeepingHost::~KeepingHost() = default;

std::future<std::expected<ctl::Reply, cli::Failure>> KeepingHost::send(ctl::Request request) {
  // The task reads `socket` through `this`, so the KeepingHost must outlive the returned future's
  // work.
  return std::async(std::launch::async, [this, request = std::move(request)] {
    return ctl::send_request(socket, request, 10s);
  });
}

std::shared_ptr<ctl::ReplySlot> KeepingHost::next_slot() {
  auto got = kept->ends.second.recv_timeout(5s);
  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(got.has_value());
  return got ? std::move(got->second) : nullptr;
}

}  // namespace korvo::gui::browser::testing
