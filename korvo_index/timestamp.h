// korvo_index/timestamp.h — the one rule by which the transcript index reads the agents' times:
// "YYYY-MM-DDTHH:MM:SS", optionally with fractional seconds and a zone ("Z", "+02:00", "-0500").
//   auto at = scan::parse_timestamp("2024-02-29T23:59:59.120+02:00");  // 21:59:59 UTC
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo_index::scan {

// Seconds since the Unix epoch, in UTC: a zone offset is subtracted, fractions are dropped. The
// fields are not range-checked (the agents write valid times; a 61st second still counts). None
// for a text without "T", with fewer than three time fields, with a field that is not an
// optionally signed decimal number, with a malformed offset, or with a result beyond 64 bits.
std::optional<std::int64_t> parse_timestamp(std::string_view text);

}  // namespace korvo_index::scan
