// korvo/gui/browser/address.h — how typed text becomes the address a browser tab loads: local
// hosts over http, dotted hosts over https, everything else a web search; and the stricter rule
// for addresses that agents send, which must end up http or https.
//   normalize_address(" localhost:3000 ");  // "http://localhost:3000"
//   web_url("file:///etc/passwd");          // error: the Browser opens only http and https ...
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::browser {

// Where text that is not an address is searched; the query goes in `q`.
inline constexpr std::string_view kSearchAddress = "https://duckduckgo.com/?q=";

// The address for what the person typed, or none for empty or white-space text. Text holding
// "://" is taken as it is, whatever its scheme: the person may open any address.
std::optional<std::string> normalize_address(std::string_view text);

// The address for what an agent sent: normalised as above, then accepted only over http or
// https (a search passes). Errors: "the URL is empty", and "the Browser opens only http and
// https URLs, not {}" with the agent's text as a quoted, escaped literal.
std::expected<std::string, std::string> web_url(std::string_view text);

// `text` percent-encoded byte by byte: ASCII letters, digits and "-._~" stay, every other byte
// becomes %XX in upper-case hex.
std::string percent_encode(std::string_view text);

// `text` in double quotes with quotes, backslashes and control characters escaped, the way
// error texts quote what an agent sent.
std::string quoted_literal(std::string_view text);

}  // namespace korvo::gui::browser
