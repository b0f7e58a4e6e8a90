// korvo_client/tolka/peer/params.cpp — the content and "as" readers.
#include "korvo_client/tolka/peer/params.h"

#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_client::tolka::peer {
namespace {

// General category Cc.
bool is_control_char_of_as(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string_view> string_param(const Json& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

std::expected<std::string, wire::WireError> content_param(const Json& params) {
  const auto raw = string_param(params, "content");
  const std::string_view trimmed = raw ? unicode::trim_white_space(*raw) : std::string_view();
  if (trimmed.empty()) {
    return std::unexpected(wire::WireError("missing_field", "A message needs content."));
  }
  if (trimmed.size() > kContentLimit) {
    return std::unexpected(wire::WireError("too_large", "A message can be at most 16 KB."));
  }
  return std::string(trimmed);
}

std::optional<std::string> as_param(const Json& params) {
  const auto raw = string_param(params, "as");
  if (!raw) return std::nullopt;
  std::string kept;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < raw->size() && chars < kAsLimit;) {
    const unicode::Decoded d = unicode::decode_at(*raw, i);
    if (!is_control_char_of_as(d.code_point)) {
      kept.append(*raw, i, d.length);
      ++chars;
    }
    i += d.length;
  }
  const std::string_view trimmed = unicode::trim_white_space(kept);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace korvo_client::tolka::peer
