// korvo_client/json_flatten.cpp — the JSON value flattened to JSON Pointers and back, and a JSON
// Merge Patch applied to it, compiled here once (see korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::flatten() const -> basic_json;
template auto nlohmann::ordered_json::unflatten() const -> basic_json;
template auto nlohmann::ordered_json::merge_patch(const basic_json&) -> void;
