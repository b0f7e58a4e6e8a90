// korvo_client/json_binary_writer_chars.cpp — the JSON library's binary writer into strings and
// character streams, instantiated once.
#include "korvo_client/json.h"

template class nlohmann::detail::binary_writer<nlohmann::ordered_json, char>;
