// korvo_client/json.cpp — the JSON value type, instantiated here once for every file that
// includes korvo_client/json.h (the parser is in json_parse.cpp).
#include "korvo_client/json.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;
