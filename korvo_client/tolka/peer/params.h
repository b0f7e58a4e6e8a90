// korvo_client/tolka/peer/params.h — the readers of the params that both send methods share: the
// line's content and the name the sender speaks for. A param that is missing, or of another JSON
// type than a string, counts as absent.
//   auto content = peer::content_param(params);  // or the refusal to send back
//   std::optional<std::string> as = peer::as_param(params);
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka::peer {

// The most bytes a line's content may take after trimming.
inline constexpr std::size_t kContentLimit = 16384;
// The most characters kept of an "as" name.
inline constexpr std::size_t kAsLimit = 40;

// "content" trimmed of Unicode white space at both ends. Absent or empty after trimming is
// "missing_field" / "A message needs content."; over kContentLimit bytes is "too_large" / "A
// message can be at most 16 KB.".
std::expected<std::string, wire::WireError> content_param(const Json& params);

// "as" without control characters, cut to its first kAsLimit characters, then trimmed; none
// when absent or when nothing is left.
std::optional<std::string> as_param(const Json& params);

// The string member `key` of `params`; none when `params` is not an object, or the member is
// missing or not a string.
std::optional<std::string_view> string_param(const Json& params, std::string_view key);

}  // namespace korvo_client::tolka::peer
