// korvo_index/pricing.h — the list prices of Claude models, by which the statistics estimate the
// cost of turns that recorded no cost of their own. A price times a token count is micro-dollars.
//   if (auto p = pricing::lookup("claude-sonnet-4-5-20250929")) cost = pricing::cost_micros(*p, …);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo_index::pricing {

// US dollars per million tokens.
struct Prices {
  double input = 0;
  double output = 0;
  double cache_read = 0;
  double cache_write = 0;  // writes to the five-minute prompt cache

  friend bool operator==(const Prices&, const Prices&) = default;
};

// The prices of a model name, after dropping a bracketed suffix ("[1m]") and then a "-YYYYMMDD"
// date; exact, case-sensitive match otherwise. None for a model not in the table.
std::optional<Prices> lookup(std::string_view model);

// floor(input·p.input + output·p.output + cache_read·p.cache_read + cache_write·p.cache_write
// + 0.5), summed in that order in double precision; 0 for a negative or NaN result, saturated
// at the largest 64-bit count.
std::uint64_t cost_micros(const Prices& prices, std::uint64_t input, std::uint64_t output,
                          std::uint64_t cache_read, std::uint64_t cache_write);

}  // namespace korvo_index::pricing
