// korvo_client/json_dump.cpp — the JSON library's text writer, behind `Json::dump`, instantiated
// once.
#include "korvo_client/json.h"

template class nlohmann::detail::serializer<nlohmann::ordered_json>;
