// korvo_client/json_depth.cpp — the nesting check of json_depth.h.
#include "korvo_client/json_depth.h"

namespace korvo_client {

bool nests_at_most(std::string_view text, std::size_t depth) {
  std::size_t open = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++open > depth) return false;
    } else if ((c == ']' || c == '}') && open > 0) {
      --open;
    }
  }
  return true;
}

}  // namespace korvo_client
