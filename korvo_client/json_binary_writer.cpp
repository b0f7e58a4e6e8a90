// korvo_client/json_binary_writer.cpp — the JSON library's binary writer into byte vectors (CBOR,
// MessagePack, UBJSON, BJData and BSON), instantiated once.
#include "korvo_client/json.h"

template class nlohmann::detail::binary_writer<nlohmann::ordered_json, std::uint8_t>;
