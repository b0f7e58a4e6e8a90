// korvo_client/json_patch.cpp — a JSON Patch applied to the JSON value, compiled here once (see
// korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::patch_inplace(const basic_json&) -> void;
template auto nlohmann::ordered_json::patch(const basic_json&) const -> basic_json;
