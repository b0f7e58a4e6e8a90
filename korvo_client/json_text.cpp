// korvo_client/json_text.cpp — the JSON library's text reader for a std::string, the one that
// `Json::parse(text)` uses across the code, instantiated once.
#include "korvo_client/json.h"

namespace inputs = korvo_client::json_inputs;

template class nlohmann::detail::lexer<nlohmann::ordered_json, inputs::String>;
template class nlohmann::detail::parser<nlohmann::ordered_json, inputs::String>;
