// korvo_client/json_dump.cpp — the JSON library's text writer, behind `Json::dump`, instantiated
// once, and how a value prints in a failed test check.
#include "korvo_client/json.h"

#include <ostream>

template class nlohmann::detail::serializer<nlohmann::ordered_json>;

void nlohmann::PrintTo(const ordered_json& value, std::ostream* os) { *os << value; }
