// korvo_p2p/lookup.cpp — fans one lookup out to several relays and settles on the first yes.
// The answers arrive on different strands, so the shared state takes a lock; `done` is called
// outside it.
#include "korvo_p2p/lookup.h"

#include <mutex>

namespace korvo_p2p {
namespace {

struct Pending {
  std::mutex mu;
  std::size_t waiting = 0;  // guarded by mu
  bool decided = false;     // guarded by mu
  std::function<void(std::optional<RelayUrl>)> done;
};

}  // namespace

void lookup_endpoint(const std::vector<std::shared_ptr<RelayClient>>& relays, const EndpointId& id,
                     std::function<void(std::optional<RelayUrl>)> done) {
  std::vector<std::shared_ptr<RelayClient>> asked;
  for (const auto& r : relays) {
    if (r && r->connected()) asked.push_back(r);
  }
  if (asked.empty()) {
    done(std::nullopt);
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->waiting = asked.size();
  pending->done = std::move(done);
  for (const auto& r : asked) {
    r->lookup(id, [pending, url = r->url()](bool present) {
      std::function<void(std::optional<RelayUrl>)> fire;
      std::optional<RelayUrl> answer;
      {
        std::scoped_lock lock(pending->mu);
        --pending->waiting;
        if (pending->decided) return;
        if (present) {
          answer = url;
        } else if (pending->waiting > 0) {
          return;
        }
        pending->decided = true;
        fire = std::move(pending->done);
      }
      fire(std::move(answer));
    });
  }
}

}  // namespace korvo_p2p
