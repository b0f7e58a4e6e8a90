// korvo_client/github/api_headers.cpp — header look-up by name and the rate-limit rules.
#include "korvo_client/github/api_headers.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "korvo_client/unicode.h"

namespace korvo_client::github {
namespace {

// Looks headers up by name, first match only, and turns them into an ETag, a rate-limit verdict
// and a back-off deadline in Unix seconds. A caller passes a response to is_rate_limited and, when
// it says yes, its headers and the present time to backoff_deadline. The difference between
// deadline and present time can go to wait_text. The functions share no state, and additions near
// the 64-bit limit saturate instead of wrapping.
bool same_ascii_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value of the first header named `name`; only the first one counts.
const std::string* first_header(const GhHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (same_ascii_name(key, name)) return &value;
  }
  return nullptr;
}

// A trimmed unsigned decimal with an optional leading "+"; none when it does not fit 64 bits.
std::optional<std::uint64_t> decimal_u64(std::string_view text) {
  // " +120 " becomes "+120", then "120", and yields 120. Only one plus is dropped, and from_chars
  // takes no sign for an unsigned type, so "++5" and "-1" give none.
  text = unicode::trim_white_space(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` with the end of the text refuses trailing characters: "12x" parses as 12 but
  // stops early.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // The room left above `a` is compared first, because a + b itself could wrap to a small number.
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint64_t rounded_up(std::uint64_t seconds, std::uint64_t unit) {
  // Dividing first avoids the overflow that adding unit - 1 could cause: 61 s in units of 60 gives
  // 1 + 1 = 2.
  return seconds / unit + (seconds % unit != 0 ? 1 : 0);
}

}  // namespace

std::optional<std::string> etag_of(const GhHeaders& headers) {
  if (const std::string* value = first_header(headers, "etag")) return *value;
  return std::nullopt;
}

bool is_rate_limited(const GhResponse& response) {
  if (response.status == 429) return true;
  // A 403 can also be a plain refusal of access, so it needs one of the signs below.
  if (response.status != 403) return false;
  const std::string* remaining = first_header(response.headers, "x-ratelimit-remaining");
  // This is a text comparison, so "00" does not match. Another value does not settle the matter:
  // Retry-After and the body are still looked at.
  if (remaining && *remaining == "0") return true;
  if (first_header(response.headers, "retry-after")) return true;
  return unicode::to_lower(response.body).find("rate limit") != std::string::npos;
}

std::uint64_t backoff_deadline(const GhHeaders& headers, std::uint64_t now) {
  const std::uint64_t latest = saturating_add(now, static_cast<std::uint64_t>(kBackoffCap.count()));
  std::optional<std::uint64_t> deadline;
  if (const std::string* retry = first_header(headers, "retry-after")) {
    // An unreadable value such as "soon" leaves `deadline` unset, which lets the reset header
    // decide.
    if (const auto seconds = decimal_u64(*retry)) deadline = saturating_add(now, *seconds);
  }
  if (!deadline) {
    if (const std::string* reset = first_header(headers, "x-ratelimit-reset")) {
      if (const auto at = decimal_u64(*reset); at && *at > now) deadline = *at;
    }
  }
  // Each candidate and `latest` are at or after `now`, so a caller can subtract `now` from the
  // result without wrapping.
  return std::min(
      deadline.value_or(saturating_add(now, static_cast<std::uint64_t>(kDefaultBackoff.count()))),
      latest);
}

std::string wait_text(std::uint64_t seconds) {
  if (seconds < 60) return fmt::format("{} s", std::max<std::uint64_t>(seconds, 1));
  if (seconds < 3600) return fmt::format("{} min", rounded_up(seconds, 60));
  return fmt::format("{} h", rounded_up(seconds, 3600));
}

}  // namespace korvo_client::github
