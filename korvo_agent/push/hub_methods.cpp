// korvo_agent/push/hub_methods.cpp — answering "hub.push." requests.
#include "korvo_agent/push/hub_methods.h"

#include <unistd.h>

#include <fmt/format.h>

#include "korvo_agent/hub/log_text.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/push/store.h"
#include "korvo_client/json.h"

namespace korvo_agent::push {
namespace {

using korvo_client::Json;

// The member `key` of `object` when it is an object holding one; else null.
Json member(const Json& object, std::string_view key) {
  if (!object.is_object()) return Json();
  const auto it = object.find(key);
  return it != object.end() ? *it : Json();
}

}  // namespace

Json HubPushMethods::handle(const Json& request, std::string_view device, std::string_view name) {
  Json id = member(request, "id");
  const Json method_value = member(request, "method");
  const std::string method = method_value.is_string() ? method_value.get<std::string>() : "";
  Json params = member(request, "params");
  if (params.is_null()) params = Json::object();

  hub::Outcome outcome = Json{{"registered", false}};
  std::string_view word = "ok";
  if (method == "hub.push.register") {
    const Json token = member(params, "token");
    const Json sandbox = member(params, "sandbox");
    auto registered = store_->register_device(
        device, token.is_string() ? token.get_ref<const std::string&>() : std::string(),
        sandbox.is_boolean() && sandbox.get<bool>());
    if (registered) {
      outcome = Json{{"registered", true}};
    } else {
      outcome = std::unexpected(hub::failure("bad_request", registered.error()));
      word = "refused";
    }
  } else if (method == "hub.push.unregister") {
    store_->unregister(device);
  } else {
    outcome = std::unexpected(hub::failure("unknown_method", "unknown method " + method));
    word = "refused";
  }
  const std::string line =
      fmt::format("korvo-agent: {} {} {}\n", hub::log_text(name), hub::log_text(method), word);
  (void)internal::write_all(STDERR_FILENO, line);  // one write: lines never interleave
  return hub::reply(std::move(id), std::move(outcome));
}

}  // namespace korvo_agent::push
