// korvo_client/json_binary_reader.cpp — the JSON library's binary reader, instantiated once.
#include "korvo_client/json.h"

template class nlohmann::detail::binary_reader<
    nlohmann::ordered_json, korvo_client::json_inputs::Chars,
    nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>>;
