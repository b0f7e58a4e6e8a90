// korvo_client/json_depth.h — how deep a JSON text nests, checked before it is parsed. The parser
// nests without bound, but copying, comparing and dumping a value recurse once per level, so a
// peer's value that may be handed on is checked first: a reply of a million "[" would otherwise
// end the process on its first copy.
//   if (!nests_at_most(line, 128)) return refuse("nested too deep");
#pragma once

#include <cstddef>
#include <string_view>

namespace korvo_client {

// Whether the arrays and objects of `text`, as far as it is JSON, nest at most `depth` deep (the
// outermost counting as the first); brackets inside strings do not count. One pass, no
// allocation; text that is not JSON gives an answer too, and the parser then refuses it.
bool nests_at_most(std::string_view text, std::size_t depth);

}  // namespace korvo_client
