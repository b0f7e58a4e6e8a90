// testing/fake_dasko/gateway_answers.cpp — the fake gateway's descriptor and its JSON-line answers.
#include "testing/fake_dasko/gateway.h"

#include "korvo_client/json.h"

namespace korvo_testing::fake_dasko {
namespace {

using korvo_client::Json;

std::string mode_of(const GatewayOptions& options) {
  return options.control ? "control" : "read_only";
}

Json scopes_of(const GatewayOptions& options) {
  Json scopes = Json::array({"terminal.read"});
  if (options.control) scopes.push_back("terminal.input");
  if (options.machines) scopes.push_back("machines.read");
  return scopes;
}

Json allowed_of(const GatewayOptions& options) {
  Json allowed = Json::array({"uhp.capabilities", "terminal.backend.inventory"});
  if (options.control) allowed.push_back("terminal.input");
  if (options.machines) allowed.push_back("machines.list");
  return allowed;
}

std::string gateway_error_line(const Json& id, std::string_view code, std::string_view message) {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  Json out = Json::object();
  if (!id.is_null()) out["id"] = id;
  out["error"] = std::move(error);
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Json gateway_descriptor(const GatewayOptions& options, std::uint16_t port, std::string_view code,
                        std::uint64_t now_unix) {
  Json authority = Json::object();
  authority["mode"] = mode_of(options);
  authority["scopes"] = scopes_of(options);
  if (options.ttl) {
    authority["expires_at"] = now_unix + *options.ttl;
  } else if (options.no_expiry) {
    authority["expires_on_close"] = true;
  }
  Json d = Json::object();
  d["endpoint"] = Json{{"host", "127.0.0.1"}, {"port", port}};
  d["pairing"] = Json{{"code", code}};
  d["protocol"] = Json{{"name", "dasko-uhp"}, {"major", 1}, {"minor", 0}};
  d["authority"] = std::move(authority);
  d["features"] = Json{{"machines", options.machines}};
  return d;
}

std::string gateway_answer(const GatewayOptions& options, std::string_view code,
                           std::string_view token, std::string_view line) {
  const Json request = korvo_client::parse_json_or_discarded(line);
  if (!request.is_object()) return gateway_error_line(nullptr, "bad_request", "expected a JSON object");
  const Json id = request.value("id", Json());
  if (request.value("type", "") == "pair") {
    if (request.value("code", "") != code) {
      return gateway_error_line(nullptr, "bad_code", "the pairing code is not valid");
    }
    return Json{{"token", token}}.dump();
  }
  const auto method = request.find("method");
  if (method == request.end() || !method->is_string()) {
    return gateway_error_line(id, "bad_request", "expected a text \"method\"");
  }
  Json out = Json::object();
  out["id"] = id;
  if (*method == "uhp.capabilities") {
    if (request.value("auth", "") != token) return gateway_error_line(id, "unauthorized", "bad token");
    Json access = Json::object();
    access["mode"] = mode_of(options);
    access["allowed_methods"] = allowed_of(options);
    Json result = Json::object();
    result["protocol"] = Json{{"name", "dasko-uhp"}, {"major", 1}, {"minor", 0}};
    result["methods"] = allowed_of(options);
    result["access"] = std::move(access);
    out["result"] = std::move(result);
  } else {
    out["result"] = Json{{"method", *method}, {"params", request.value("params", Json())}};
  }
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korvo_testing::fake_dasko
