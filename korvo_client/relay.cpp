#include "korvo_client/relay.h"

#include <fmt/format.h>

namespace korvo_client::relay {

std::expected<std::vector<std::string>, std::string> Urls::read(const strict_json::Value& value) {
  if (const auto* one = value.as_string()) return std::vector<std::string>{*one};
  if (const auto* array = value.as_array()) {
    std::vector<std::string> urls;
    urls.reserve(array->size());
    for (const auto& element : *array) {
      const auto* text = element.as_string();
      if (text == nullptr) return std::unexpected(std::string(kUrlsMismatch));
      urls.push_back(*text);
    }
    return urls;
  }
  return std::unexpected(std::string(kUrlsMismatch));
}

std::expected<RelaySettings, std::string> read_settings(const strict_json::Value& value) {
  const auto* object = value.as_object();
  if (object == nullptr) {
    return std::unexpected(fmt::format("invalid type: {}, expected struct RelaySettings",
                                       strict_json::describe(value)));
  }
  RelaySettings relay;
  bool seen_secret = false;
  bool seen_url = false;
  for (const auto& member : *object) {
    if (member.key == "secret") {
      if (std::exchange(seen_secret, true)) return std::unexpected("duplicate field `secret`");
      if (member.value.is_null()) continue;
      const auto* text = member.value.as_string();
      if (text == nullptr) {
        return std::unexpected(fmt::format("invalid type: {}, expected a string",
                                           strict_json::describe(member.value)));
      }
      relay.secret = *text;
    } else if (member.key == "url") {
      if (std::exchange(seen_url, true)) return std::unexpected("duplicate field `url`");
      auto urls = Urls::read(member.value);
      if (!urls) return std::unexpected(std::move(urls.error()));
      relay.url = std::move(*urls);
    }
  }
  return relay;
}

Json to_json(const RelaySettings& relay) {
  Json out = Json::object();
  if (relay.secret) out["secret"] = *relay.secret;
  if (!relay.url.empty()) out["url"] = relay.url;
  return out;
}

}  // namespace korvo_client::relay
