// korvo_client/json_diff.cpp — the JSON Patch that turns one JSON value into another, compiled
// here once (see korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::diff(const basic_json&, const basic_json&, const std::string&)
    -> basic_json;
