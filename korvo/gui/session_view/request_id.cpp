/*
 * Reads the wall clock and a shared atomic counter and joins them into one ID. The joining is a
 * function of its own, so fixed inputs give a predictable text.
 */
#include "korvo/gui/session_view/request_id.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace korvo::gui::session_view {
namespace {

std::atomic<std::uint64_t> g_request_counter{0};

// fmt has no 128-bit integers on every platform; the digits are few enough to do by hand.
std::string decimal_u128(unsigned __int128 value) {
  // The loop below adds no digit for zero, which would leave the number empty.
  if (value == 0) return "0";
  std::string digits;
  while (value != 0) {
    // Digits come out lowest first: 120 gives "021", which the reverse turns round.
    digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

std::string request_id_of(unsigned __int128 nanos, std::uint64_t counter) {
  return "korvo-" + decimal_u128(nanos) + "-" + std::to_string(counter);
}

std::string new_request_id() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  // A negative count cast to unsigned would become a huge number, so times before 1970 become 0.
  const unsigned __int128 wide = nanos > 0 ? static_cast<unsigned __int128>(nanos) : 0;
  return request_id_of(wide, g_request_counter.fetch_add(1));
}

}  // namespace korvo::gui::session_view
