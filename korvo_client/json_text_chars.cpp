// korvo_client/json_text_chars.cpp — the JSON library's text reader for characters in memory
// (string views, literals and the client's own parser in json_parse.cpp), instantiated once.
#include "korvo_client/json.h"

namespace inputs = korvo_client::json_inputs;

template class nlohmann::detail::lexer<nlohmann::ordered_json, inputs::Chars>;
template class nlohmann::detail::parser<nlohmann::ordered_json, inputs::Chars>;
