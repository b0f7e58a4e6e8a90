// korvo_client/relay.h — the `relay` object of settings.json: the relay servers of the
// peer-to-peer endpoints and an optional secret shared with them. Its `url` member is read in
// either of two forms (one string, or an array of strings) and always written as an array.
//   auto relay = relay::read_settings(*member_value);  // "url": "https://r" reads as one URL
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_client/strict_json.h"

namespace korvo_client::relay {

struct RelaySettings {
  std::vector<std::string> url;       // possibly empty
  std::optional<std::string> secret;  // never logged or shown
  friend bool operator==(const RelaySettings&, const RelaySettings&) = default;
};

// The refusal of a `url` value that is neither a string nor an array of strings.
inline constexpr std::string_view kUrlsMismatch =
    "data did not match any variant of untagged enum Urls";

// The relay URL list from the value of a `url` member: one string gives a list of one, an array
// of strings gives that list in order; anything else fails with kUrlsMismatch.
struct Urls {
  static std::expected<std::vector<std::string>, std::string> read(const strict_json::Value& value);
};

// A `relay` object: `secret` (string or null) and `url` (as Urls) where present, other members
// skipped. Fails on a value that is not an object, a repeated member, or a member of the wrong
// type, with the error's text; a wrong value is named by its kind only ("string", "integer"), so
// that a mistyped secret never reaches an error text or a log.
std::expected<RelaySettings, std::string> read_settings(const strict_json::Value& value);

// The `relay` member of settings.json's text, as `load_settings` gives it: each URL trimmed of
// white space at both ends and blank ones dropped (in order, neither split nor checked), the
// secret trimmed (blank counts as absent); no member gives the defaults. A fault is reported at
// its position in the text, and names no value read.
std::expected<RelaySettings, strict_json::ParseError> settings_from_text(std::string_view text);

// The `relay` object of settings.json in `dir`, as settings_from_text reads it. A missing file
// gives the defaults; a file that cannot be read or parsed fails with "could not read {path}: {}"
// or "could not parse {path}: {}".
std::expected<RelaySettings, std::string> load_settings(const std::filesystem::path& dir);

// The relay URL field as a person types it: split at commas and Unicode white space, empty pieces
// dropped, the rest in order. Each piece must begin with "https://" or "http://" (lower case);
// the first that does not fails with "`{piece}` is not an http(s) URL". A blank text gives the
// empty list, which stands for the default relays.
std::expected<std::vector<std::string>, std::string> parse_urls(std::string_view text);

// {"secret": ..., "url": [...]}: `secret` only when present, `url` only when not empty (then always
// an array), so the default settings give the empty object.
Json to_json(const RelaySettings& relay);

}  // namespace korvo_client::relay
