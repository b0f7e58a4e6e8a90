// korvo_client/json.cpp — the one instantiation of the JSON value's members (see json.h).
#include "korvo_client/json.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;
