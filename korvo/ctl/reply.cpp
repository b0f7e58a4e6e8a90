// korvo/ctl/reply.cpp — writing and reading the control socket's reply line.
#include "korvo/ctl/reply.h"

#include <fmt/format.h>

#include "korvo/ctl/internal/fields.h"
#include "korvo_client/json.h"
#include "korvo_client/strict_json.h"

namespace korvo::ctl {
namespace {
namespace strict_json = korvo_client::strict_json;
using korvo_client::Json;

// The parsed value as nlohmann JSON. The parser has already bounded the nesting, so the
// recursion here is bounded too. A repeated key keeps its first place and its last value.
Json to_json(const strict_json::Value& value) {
  // The explicit Json return type is needed because the branches return different types: a null, a
  // bool, a string, a number or a built container.
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, strict_json::Number>) {
          // Each form keeps its own integer or floating type, so 18446744073709551615 stays exact
          // as an unsigned value, -1 stays signed and only a value such as 1.5 becomes floating
          // point.
          switch (v.form) {
            case strict_json::Number::Form::Unsigned:
              return v.unsigned_value;
            case strict_json::Number::Form::Negative:
              return v.negative_value;
            case strict_json::Number::Form::Float:
              return v.float_value;
          }
          return nullptr;
        } else if constexpr (std::is_same_v<T, strict_json::Value::Array>) {
          Json out = Json::array();
          for (const auto& element : v) out.push_back(to_json(element));
          return out;
        } else {
          Json out = Json::object();
          // Assigning through the key is what makes a repeat overwrite in place:
          // {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}.
          for (const auto& member : v) out[member.key] = to_json(member.value);
          return out;
        }
      },
      value.data);
}

using Fail = std::unexpected<std::string>;

// The text must be the whole line the parser was given, since the offset counts from its start.
// Returning Fail rather than a finished result lets a caller return it directly as its own error.
Fail fail_at(std::string_view text, std::size_t offset, std::string message) {
  return Fail(strict_json::error_at(text, offset, std::move(message)).to_string());
}

// The error is the bare message; the caller adds the position, because only it holds the text.
std::expected<bool, std::string> read_ok(const strict_json::Value& v) {
  if (const auto* b = v.as_bool()) return *b;
  return std::unexpected(internal::invalid_type(v, "a boolean"));
}

// Two layers keep two outcomes apart: a null is a successful read of no error text, while a value
// of the wrong type is a failure.
std::expected<std::optional<std::string>, std::string> read_error(const strict_json::Value& v) {
  if (v.is_null()) return std::nullopt;
  if (const auto* s = v.as_string()) return *s;
  return std::unexpected(internal::invalid_type(v, "a string"));
}

ReplyData read_data(const strict_json::Value& v) {
  // Without this test a null would be held as a JSON value, and the reply would compare unequal to
  // one that has no data.
  if (v.is_null()) return std::nullopt;
  return to_json(v);
}

// Offset of the first character after `end` that is neither white space nor the comma between
// elements: where a reader of the array notices an element it did not expect.
std::size_t next_element_start(std::string_view text, std::size_t end) {
  // In [true,null,null,4] the third element ends at offset 15, where the comma stands; stepping
  // over it gives 16, the offset of the 4.
  std::size_t i = end;
  const auto skip_space = [&] {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
      ++i;
    }
  };
  skip_space();
  if (i < text.size() && text[i] == ',') ++i;
  skip_space();
  return i;
}

std::expected<Reply, std::string> read_positional(std::string_view text,
                                                  const strict_json::Value& value,
                                                  const strict_json::Value::Array& array) {
  // Only `ok` is required, so an empty array is the one length that is too short; [true] leaves
  // the other two fields at their defaults.
  if (array.empty()) {
    return fail_at(text, value.end, "invalid length 0, expected struct Reply with 3 elements");
  }
  Reply reply;
  auto ok = read_ok(array[0]);
  if (!ok) return fail_at(text, array[0].end, ok.error());
  reply.ok = *ok;
  if (array.size() > 1) {
    auto error = read_error(array[1]);
    if (!error) return fail_at(text, array[1].end, error.error());
    reply.error = std::move(*error);
  }
  if (array.size() > 2) reply.data = read_data(array[2]);
  // Surplus elements are looked at last, so [true,5,null,4] reports the 5 that should be a string
  // and not the extra 4.
  if (array.size() > 3) {
    return fail_at(text, next_element_start(text, array[2].end), "trailing characters");
  }
  return reply;
}

}  // namespace

// The special members are defined here and not in the header because destroying or replacing the
// held value needs the complete Json type, which the header only declares.
ReplyData::ReplyData() noexcept = default;
ReplyData::ReplyData(std::nullopt_t) noexcept {}
// A JSON null passed in is held as a value like any other, so write_reply writes "data":null for
// it; reading that line back gives no data.
ReplyData::ReplyData(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
ReplyData::ReplyData(std::string text) : ReplyData(Json(std::move(text))) {}
ReplyData::ReplyData(const char* text) : ReplyData(Json(text)) {}
ReplyData::ReplyData(const ReplyData& other)
    : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
ReplyData::ReplyData(ReplyData&& other) noexcept = default;
ReplyData& ReplyData::operator=(const ReplyData& other) {
  // The copy is made before the old value is released, so a failed allocation leaves this object
  // as it was.
  if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
  return *this;
}
ReplyData& ReplyData::operator=(ReplyData&& other) noexcept = default;
ReplyData::~ReplyData() = default;

bool operator==(const ReplyData& a, const ReplyData& b) {
  // Two empty results are equal and an empty one differs from any held value, even a held null.
  // The line below may dereference only because both are present here.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::string write_reply(const Reply& reply) {
  std::string out = reply.ok ? "{\"ok\":true" : "{\"ok\":false";
  // Presence alone decides, not `ok` or the text's length: an empty string is still written as
  // "error":"".
  if (reply.error) {
    out.append(",\"error\":");
    internal::append_string(out, *reply.error);
  }
  if (reply.data) {
    out.append(",\"data\":");
    // The arguments ask for no indentation, leave non-ASCII text unescaped and replace invalid
    // UTF-8; the library's default handler would throw on such text.
    out.append(reply.data->dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  out.push_back('}');
  return out;
}

std::expected<Reply, std::string> read_reply(std::string_view line) {
  auto parsed = strict_json::parse(line);
  if (!parsed) return Fail(parsed.error().to_string());
  const strict_json::Value& value = *parsed;
  if (const auto* array = value.as_array()) return read_positional(line, value, *array);
  const auto* object = value.as_object();
  if (object == nullptr) {
    return fail_at(line, value.end, internal::invalid_type(value, "struct Reply"));
  }
  Reply reply;
  bool seen_ok = false;
  // The flags are needed because the reply cannot show that a key was met: `ok` starts as false,
  // and a null leaves `error` and `data` empty. So {"ok":true,"error":null,"error":"x"} is still a
  // duplicate.
  bool seen_error = false;
  bool seen_data = false;
  for (const strict_json::Member& member : *object) {
    bool* seen = member.key == "ok"      ? &seen_ok
                 : member.key == "error" ? &seen_error
                 : member.key == "data"  ? &seen_data
                                         : nullptr;
    // Unknown keys have no flag, so they may repeat without a fault.
    if (seen == nullptr) continue;
    if (*seen) {
      // This comes before the value is looked at, so {"ok":true,"ok":5} is reported as a duplicate
      // and not as a wrong type.
      return fail_at(line, member.key_end, fmt::format("duplicate field `{}`", member.key));
    }
    *seen = true;
    if (member.key == "ok") {
      auto ok = read_ok(member.value);
      if (!ok) return fail_at(line, member.value.end, ok.error());
      reply.ok = *ok;
    } else if (member.key == "error") {
      auto error = read_error(member.value);
      if (!error) return fail_at(line, member.value.end, error.error());
      reply.error = std::move(*error);
    } else {
      reply.data = read_data(member.value);
    }
  }
  // This can be known only after the last member, so {"error":3} reports the wrong type first.
  if (!seen_ok) return fail_at(line, value.end, "missing field `ok`");
  return reply;
}

}  // namespace korvo::ctl
