// korvo_protocol/utf8.h — UTF-8 validation shared by the codec, paths and names.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvo_protocol {

// Whether `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The offset of the first byte of `text` that does not begin a well-formed sequence.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

}  // namespace korvo_protocol
