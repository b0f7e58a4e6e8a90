// korvo_client/tolka/wire.cpp — writing and reading the request and reply objects.
#include "korvo_client/tolka/wire.h"

#include <cstddef>

#include "korvo_client/json_depth.h"

namespace korvo_client::tolka::wire {

namespace {

// Writes requests and replies as compact JSON objects and reads them back from bytes. Both readers
// start in parse_object, which turns away anything too deep, malformed or not an object, and then
// pick out the members they know. Both writers finish in dump, so they share its handling of text
// that is not UTF-8.
std::string dump(const Json& value) {
  // The replace handler keeps dump() from throwing on text that is not UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parse_object(std::string_view bytes) {
  // Checked on the raw bytes, before parsing, so that a too deep nest is never built as a value.
  if (!nests_at_most(bytes, kDepthLimit)) return std::nullopt;
  Json value = parse_json_or_discarded(bytes);
  if (!value.is_object()) return std::nullopt;  // a parse failure is `discarded`, not an object
  return value;
}

}  // namespace

std::string request(std::string_view method, const Json& params) {
  Json object = Json::object();
  object["method"] = std::string(method);
  object["params"] = params;
  return dump(object);
}

std::optional<Request> parse_request(std::string_view bytes) {
  auto object = parse_object(bytes);
  if (!object) return std::nullopt;
  const auto method = object->find("method");
  if (method == object->end() || !method->is_string()) return std::nullopt;
  Request request{method->get<std::string>(), Json::object()};
  const auto params = object->find("params");
  // Missing and null both leave the empty object set above; an array or a string makes the whole
  // request unreadable.
  if (params != object->end() && !params->is_null()) {
    if (!params->is_object()) return std::nullopt;
    request.params = std::move(*params);
  }
  return request;
}

std::string reply(const Reply& reply) {
  Json object = Json::object();
  if (const auto* error = std::get_if<WireError>(&reply)) {
    Json fields = Json::object();
    fields["code"] = error->code;
    fields["message"] = error->message;
    object["error"] = std::move(fields);
  } else {
    object["result"] = std::get<Json>(reply);
  }
  return dump(object);
}

std::optional<Reply> parse_reply(std::string_view bytes) {
  auto object = parse_object(bytes);
  if (!object) return std::nullopt;
  // Looked for before "result", so an object with both is a refusal, and the mere presence of the
  // key decides, even with null.
  if (const auto error = object->find("error"); error != object->end()) {
    WireError refusal("unknown", "The other side refused.");
    if (error->is_object()) {
      // Code and message fall back separately: {"code":7,"message":"x"} gives "unknown" and "x".
      if (const auto code = error->find("code"); code != error->end() && code->is_string()) {
        refusal.code = code->get<std::string>();
      }
      if (const auto message = error->find("message");
          message != error->end() && message->is_string()) {
        refusal.message = message->get<std::string>();
      }
    }
    // The index names the alternative outright, 1 for the refusal and 0 for the result, so no
    // conversion to Json gets a say.
    return Reply(std::in_place_index<1>, std::move(refusal));
  }
  if (const auto result = object->find("result"); result != object->end()) {
    return Reply(std::in_place_index<0>, std::move(*result));
  }
  return std::nullopt;
}

}  // namespace korvo_client::tolka::wire
