/*
 * Serialises through dump(), which throws if a string is not valid UTF-8.
 */
#include "tools/tolka_sim/compact_json.h"

#include <nlohmann/json.hpp>

namespace tolka_sim {

std::string compact_json(const nlohmann::json& value) { return value.dump(); }

}  // namespace tolka_sim
