// korvo_agent/hub/reply.cpp — reply objects, failure objects and client_failure.
#include "korvo_agent/hub/reply.h"

#include <algorithm>

#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

bool is_code_word(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

}  // namespace

Json failure(std::string_view code, std::string_view message) {
  Json out = Json::object();
  out["code"] = code;
  out["message"] = message;
  return out;
}

Json reply(Json id, Outcome outcome) {
  Json out = Json::object();
  out["id"] = std::move(id);
  if (outcome) {
    out["result"] = std::move(*outcome);
  } else {
    out["error"] = std::move(outcome.error());
  }
  return out;
}

Json client_failure(const korvo_client::Error& error, std::string_view method) {
  const auto* control = error.get_if<korvo_client::error::Control>();
  if (!control) return failure("unavailable", error.message());
  const std::string_view text = control->text;
  const std::size_t colon = text.find(": ");
  if (colon == std::string_view::npos) return failure("unavailable", text);
  const std::string_view code = text.substr(0, colon);
  const std::string_view message = text.substr(colon + 2);
  if (code.empty() || code == method || !is_code_word(code)) return failure("unavailable", message);
  return failure(code, message);
}

std::string reply_line(const Json& reply) {
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace korvo_agent::hub
