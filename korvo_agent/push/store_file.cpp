// korvo_agent/push/store_file.cpp — push.json parsed and written.
#include "korvo_agent/push/store_file.h"

#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"

namespace korvo_agent::push {
namespace {

using korvo_client::Json;

// Far deeper than the file's own two levels; a deeper file is not ours.
constexpr std::size_t kFileDepthLimit = 64;

}  // namespace

std::optional<Registration> Registration::from_json(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  const auto device = element.find("device");
  const auto token = element.find("token");
  if (device == element.end() || !device->is_string()) return std::nullopt;
  if (token == element.end() || !token->is_string()) return std::nullopt;
  if (!is_device_token(token->get_ref<const std::string&>())) return std::nullopt;
  Registration r;
  r.device = device->get<std::string>();
  r.token = token->get<std::string>();
  if (const auto sandbox = element.find("sandbox");
      sandbox != element.end() && sandbox->is_boolean()) {
    r.sandbox = sandbox->get<bool>();
  }
  return r;
}

std::optional<std::vector<Registration>> registrations_in(std::string_view text) {
  if (!korvo_client::nests_at_most(text, kFileDepthLimit)) return std::nullopt;
  const Json file = korvo_client::parse_json_or_discarded(text);
  if (!file.is_object()) return std::nullopt;
  const auto it = file.find("registrations");
  if (it == file.end() || !it->is_array()) return std::nullopt;
  std::vector<Registration> found;
  for (const Json& element : *it) {
    if (auto r = Registration::from_json(element)) found.push_back(std::move(*r));
  }
  return found;
}

std::string push_file_text(const PushStore::Map& map) {
  Json list = Json::array();
  for (const auto& [device, entry] : map) {
    Json element = Json::object();
    element["device"] = device;
    element["token"] = entry.token;
    element["sandbox"] = entry.sandbox;
    list.push_back(std::move(element));
  }
  Json file = Json::object();
  file["registrations"] = std::move(list);
  return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korvo_agent::push
