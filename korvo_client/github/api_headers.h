// korvo_client/github/api_headers.h — the rules that read GitHub's answer headers: the ETag that
// makes the next request conditional, whether the rate limit was hit, until when to back off,
// and how the wait is worded. Header names are compared without regard to ASCII case. Pure.
//   if (github::is_rate_limited(response)) until = github::backoff_deadline(response.headers, now);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo_client/github/gh_api.h"

namespace korvo_client::github {

// The furthest a back-off reaches: the deadline is stored, and one bad header must not keep the
// account from asking GitHub for days.
inline constexpr std::chrono::seconds kBackoffCap = std::chrono::hours(24);
// The back-off when the headers say nothing usable.
inline constexpr std::chrono::seconds kDefaultBackoff{60};

// The value of the first "ETag" header.
std::optional<std::string> etag_of(const GhHeaders& headers);

// 429; or 403 with the first X-RateLimit-Remaining exactly "0", any Retry-After, or a body that
// mentions "rate limit" in any case.
bool is_rate_limited(const GhResponse& response);

// Unix seconds until which GitHub must not be asked: now plus the first Retry-After when it is
// a number, else the first X-RateLimit-Reset when it is a number later than now, else now plus
// kDefaultBackoff; never past now plus kBackoffCap.
std::uint64_t backoff_deadline(const GhHeaders& headers, std::uint64_t now);

// "{n} s" below a minute (at least 1), "{n} min" below an hour, else "{n} h"; rounded up.
std::string wait_text(std::uint64_t seconds);

}  // namespace korvo_client::github
