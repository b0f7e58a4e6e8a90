// korvo_client/json_text.cpp — the JSON library's text reader and writer, instantiated once.
#include "korvo_client/json.h"

namespace inputs = korvo_client::json_inputs;

template class nlohmann::detail::lexer<nlohmann::ordered_json, inputs::String>;
template class nlohmann::detail::parser<nlohmann::ordered_json, inputs::String>;
template class nlohmann::detail::lexer<nlohmann::ordered_json, inputs::Chars>;
template class nlohmann::detail::parser<nlohmann::ordered_json, inputs::Chars>;
template class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;
template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;
template class nlohmann::detail::serializer<nlohmann::ordered_json>;
