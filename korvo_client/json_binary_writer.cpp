// korvo_client/json_binary_writer.cpp — the JSON library's binary writers, instantiated once.
#include "korvo_client/json.h"

template class nlohmann::detail::binary_writer<nlohmann::ordered_json, char>;
template class nlohmann::detail::binary_writer<nlohmann::ordered_json, std::uint8_t>;
