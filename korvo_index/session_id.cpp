// korvo_index/session_id.cpp — the session id check.
#include "korvo_index/session_id.h"

namespace korvo_index {

bool is_safe_session_id(std::string_view id) {
  if (id.empty() || id.front() == '-') return false;
  for (const char c : id) {
    // Plain ranges keep the result independent of the locale, and bytes of 0x80 and above fail
    // whether char is signed or not.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

}  // namespace korvo_index
