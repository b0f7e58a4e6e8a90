// korvo_client/json_dom_builders.cpp — the JSON library's builders of a value from the text
// readers' events, with and without a callback, instantiated once.
#include "korvo_client/json.h"

template class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;
template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;
