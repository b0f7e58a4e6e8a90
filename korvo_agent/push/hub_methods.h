// korvo_agent/push/hub_methods.h — the hub's "hub.push." methods on the push store: a device
// registers or unregisters its own token (the key is the endpoint id of its connection, so no
// device reaches another's), whatever its level. Each request writes one line naming the device,
// the method and "ok" or "refused".
//   hub = hub::Hub::with_push(std::move(hub), std::make_shared<push::HubPushMethods>(store));
#pragma once

#include <memory>
#include <string_view>

#include "korvo_agent/hub/handover.h"

namespace korvo_agent::push {

class PushStore;

class HubPushMethods final : public hub::PushMethods {
 public:
  explicit HubPushMethods(std::shared_ptr<PushStore> store) : store_(std::move(store)) {}

  // "hub.push.register" with params `token` (text, else "") and `sandbox` (boolean, else false):
  // {"registered":true}, or "bad_request" with the store's refusal. "hub.push.unregister":
  // {"registered":false}. Any other "hub.push." name: "unknown_method" "unknown method <name>".
  korvo_client::Json handle(const korvo_client::Json& request, std::string_view device,
                            std::string_view name) override;

 private:
  std::shared_ptr<PushStore> store_;
};

}  // namespace korvo_agent::push
