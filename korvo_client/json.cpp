// korvo_client/json.cpp — the one instantiation of the JSON value's members and of its parser
// (see json.h).
#include "korvo_client/json.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace korvo_client {

Json parse_json_or_discarded(std::string_view text) {
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

std::expected<Json, std::string> parse_json(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace korvo_client
