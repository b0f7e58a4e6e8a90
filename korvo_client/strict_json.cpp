// korvo_client/strict_json.cpp — a recursive-descent JSON reader that keeps what the strict
// formats need: every member, exact integers and where each value ended.
#include "korvo_client/strict_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

#include "korvo_protocol/utf8.h"

namespace korvo_client::strict_json {
namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Errors carry the offset just past the character at which the fault was noticed, so that the
// column counts that character; faults at the end of the text point at its end.
struct Fault {
  std::size_t offset;
  std::string message;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::expected<Value, Fault> document() {
    skip_white_space();
    auto value = parse_value(0);
    if (!value) return value;
    skip_white_space();
    if (pos_ < text_.size()) return fail_here("trailing characters");
    return value;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skip_white_space() {
    while (!at_end() && is_white_space(peek())) ++pos_;
  }

  // A fault at the current character (which is counted), or at the end of the text.
  std::unexpected<Fault> fail_here(std::string message) const {
    return std::unexpected(Fault{std::min(pos_ + 1, text_.size()), std::move(message)});
  }
  std::unexpected<Fault> fail_eof(std::string_view what) const {
    return std::unexpected(Fault{text_.size(), fmt::format("EOF while parsing {}", what)});
  }

  std::expected<Value, Fault> parse_value(std::size_t depth) {
    if (at_end()) return fail_eof("a value");
    switch (peek()) {
      case '{':
        return parse_object(depth + 1);
      case '[':
        return parse_array(depth + 1);
      case '"': {
        auto text = parse_string();
        if (!text) return std::unexpected(text.error());
        return Value{std::move(*text), pos_};
      }
      case 't':
        return parse_literal("true", true);
      case 'f':
        return parse_literal("false", false);
      case 'n':
        return parse_literal("null", nullptr);
      default:
        if (peek() == '-' || is_digit(peek())) return parse_number();
        return fail_here("expected value");
    }
  }

  template <typename T>
  std::expected<Value, Fault> parse_literal(std::string_view word, T value) {
    for (char expected : word) {
      if (at_end()) return fail_eof("a value");
      if (peek() != expected) return fail_here("expected ident");
      ++pos_;
    }
    return Value{value, pos_};
  }

  std::expected<Value, Fault> parse_number() {
    const std::size_t start = pos_;
    bool negative = false;
    if (peek() == '-') {
      negative = true;
      ++pos_;
    }
    if (at_end()) return fail_eof("a value");
    if (!is_digit(peek())) return fail_here("invalid number");
    if (peek() == '0') {
      ++pos_;
      if (!at_end() && is_digit(peek())) return fail_here("invalid number");
    } else {
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    bool integral = true;
    if (!at_end() && peek() == '.') {
      integral = false;
      ++pos_;
      if (at_end()) return fail_eof("a value");
      if (!is_digit(peek())) return fail_here("invalid number");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end()) return fail_eof("a value");
      if (!is_digit(peek())) return fail_here("invalid number");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    const std::string_view lexeme = text_.substr(start, pos_ - start);
    Number number;
    if (integral && exact_integer(lexeme, negative, number)) return Value{number, pos_};

    double value = 0;
    const auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), value);
    if (ec == std::errc::result_out_of_range) {
      // Too small to represent reads as zero; too large is refused.
      if (decimal_magnitude(lexeme) > 0) return std::unexpected(Fault{pos_, "number out of range"});
      value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != lexeme.data() + lexeme.size()) {
      return std::unexpected(Fault{pos_, "invalid number"});
    }
    number.form = Number::Form::Float;
    number.float_value = value;
    return Value{number, pos_};
  }

  // Roughly the power of ten of a well-formed number: positive for magnitudes of 1 and more.
  static long decimal_magnitude(std::string_view lexeme) {
    if (lexeme.front() == '-') lexeme.remove_prefix(1);
    const std::size_t e = lexeme.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
      std::string_view digits = lexeme.substr(e + 1);
      const bool negative = !digits.empty() && digits.front() == '-';
      if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
      long magnitude = 0;
      for (char c : digits) magnitude = std::min(magnitude * 10 + (c - '0'), 1'000'000L);
      exponent = negative ? -magnitude : magnitude;
      lexeme = lexeme.substr(0, e);
    }
    const std::string_view integer = lexeme.substr(0, lexeme.find('.'));
    if (integer != "0") return static_cast<long>(integer.size()) + exponent;
    const std::string_view fraction =
        integer.size() < lexeme.size() ? lexeme.substr(integer.size() + 1) : std::string_view{};
    const std::size_t first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return std::numeric_limits<long>::min();  // zero
    return exponent - static_cast<long>(first);
  }

  static bool exact_integer(std::string_view lexeme, bool negative, Number& number) {
    const std::string_view digits = negative ? lexeme.substr(1) : lexeme;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    if (!negative) {
      number.form = Number::Form::Unsigned;
      number.unsigned_value = magnitude;
      number.float_value = static_cast<double>(magnitude);
      return true;
    }
    constexpr std::uint64_t kMinMagnitude =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (magnitude > kMinMagnitude) return false;
    number.form = Number::Form::Negative;
    number.negative_value = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                       : -static_cast<std::int64_t>(magnitude);
    number.float_value = static_cast<double>(number.negative_value);
    return true;
  }

  std::expected<std::uint16_t, Fault> parse_hex4() {
    std::uint16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail_eof("a string");
      const char c = peek();
      int digit = 0;
      if (is_digit(c)) {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return fail_here("invalid escape");
      }
      unit = static_cast<std::uint16_t>(unit * 16 + digit);
      ++pos_;
    }
    return unit;
  }

  // A string token starting at the opening quote; leaves pos_ past the closing quote.
  std::expected<std::string, Fault> parse_string() {
    ++pos_;
    std::string out;
    while (true) {
      if (at_end()) return fail_eof("a string");
      const char c = peek();
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      }
      if (c != '\\') {
        out += c;
        ++pos_;
        continue;
      }
      ++pos_;
      if (at_end()) return fail_eof("a string");
      const char escape = peek();
      ++pos_;
      switch (escape) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          auto unit = parse_hex4();
          if (!unit) return std::unexpected(unit.error());
          auto cp = code_point_from(*unit);
          if (!cp) return std::unexpected(cp.error());
          append_utf8(out, *cp);
          break;
        }
        default:
          --pos_;
          return fail_here("invalid escape");
      }
    }
  }

  // The code point of a \u escape whose first unit has been read; reads the low half of a pair.
  std::expected<char32_t, Fault> code_point_from(std::uint16_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::unexpected(Fault{pos_, "lone leading surrogate in hex escape"});
    }
    if (unit < 0xD800 || unit > 0xDBFF) return static_cast<char32_t>(unit);
    if (text_.substr(pos_, 2) != "\\u") {
      if (pos_ + 2 > text_.size()) return fail_eof("a string");
      return std::unexpected(Fault{pos_, "unexpected end of hex escape"});
    }
    pos_ += 2;
    auto low = parse_hex4();
    if (!low) return std::unexpected(low.error());
    if (*low < 0xDC00 || *low > 0xDFFF) {
      return std::unexpected(Fault{pos_, "lone leading surrogate in hex escape"});
    }
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*low - 0xDC00);
  }

  std::expected<Value, Fault> parse_array(std::size_t depth) {
    if (depth >= kDepthLimit) return fail_here("recursion limit exceeded");
    ++pos_;
    Value::Array items;
    skip_white_space();
    if (!at_end() && peek() == ']') {
      ++pos_;
      return Value{std::move(items), pos_};
    }
    while (true) {
      skip_white_space();
      if (at_end()) return fail_eof("a list");
      if (peek() == ']') return fail_here("trailing comma");
      auto item = parse_value(depth);
      if (!item) return item;
      items.push_back(std::move(*item));
      skip_white_space();
      if (at_end()) return fail_eof("a list");
      if (peek() == ']') {
        ++pos_;
        return Value{std::move(items), pos_};
      }
      if (peek() != ',') return fail_here("expected `,` or `]`");
      ++pos_;
    }
  }

  std::expected<Value, Fault> parse_object(std::size_t depth) {
    if (depth >= kDepthLimit) return fail_here("recursion limit exceeded");
    ++pos_;
    Value::Object members;
    skip_white_space();
    if (!at_end() && peek() == '}') {
      ++pos_;
      return Value{std::move(members), pos_};
    }
    while (true) {
      skip_white_space();
      if (at_end()) return fail_eof("an object");
      if (peek() == '}') return fail_here("trailing comma");
      if (peek() != '"') return fail_here("key must be a string");
      auto key = parse_string();
      if (!key) return std::unexpected(key.error());
      const std::size_t key_end = pos_;
      skip_white_space();
      if (at_end()) return fail_eof("an object");
      if (peek() != ':') return fail_here("expected `:`");
      ++pos_;
      skip_white_space();
      auto value = parse_value(depth);
      if (!value) return value;
      members.push_back(Member{std::move(*key), key_end, std::move(*value)});
      skip_white_space();
      if (at_end()) return fail_eof("an object");
      if (peek() == '}') {
        ++pos_;
        return Value{std::move(members), pos_};
      }
      if (peek() != ',') return fail_here("expected `,` or `}`");
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string float_text(double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

Position position_at(std::string_view text, std::size_t offset) {
  Position position;
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;
    }
  }
  return position;
}

std::string ParseError::to_string() const {
  return fmt::format("{} at line {} column {}", message, position.line, position.column);
}

ParseError error_at(std::string_view text, std::size_t offset, std::string message) {
  return ParseError{std::move(message), position_at(text, offset)};
}

std::expected<Value, ParseError> parse(std::string_view text) {
  if (auto bad = korvo_protocol::first_invalid_utf8(text)) {
    return std::unexpected(error_at(text, *bad + 1, "invalid unicode code point"));
  }
  auto value = Parser(text).document();
  if (!value) return std::unexpected(error_at(text, value.error().offset, value.error().message));
  return std::move(*value);
}

std::string describe(const Value& value) {
  struct Describe {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return fmt::format("boolean `{}`", b); }
    std::string operator()(const Number& n) const {
      switch (n.form) {
        case Number::Form::Unsigned:
          return fmt::format("integer `{}`", n.unsigned_value);
        case Number::Form::Negative:
          return fmt::format("integer `{}`", n.negative_value);
        case Number::Form::Float:
          break;
      }
      return fmt::format("floating point `{}`", float_text(n.float_value));
    }
    std::string operator()(const std::string& s) const {
      std::string out = "string ";
      append_debug_quoted(out, s);
      return out;
    }
    std::string operator()(const Value::Array&) const { return "sequence"; }
    std::string operator()(const Value::Object&) const { return "map"; }
  };
  return std::visit(Describe{}, value.data);
}

std::string_view describe_kind(const Value& value) {
  struct Kind {
    std::string_view operator()(std::nullptr_t) const { return "null"; }
    std::string_view operator()(bool) const { return "boolean"; }
    std::string_view operator()(const Number& n) const {
      return n.form == Number::Form::Float ? "floating point" : "integer";
    }
    std::string_view operator()(const std::string&) const { return "string"; }
    std::string_view operator()(const Value::Array&) const { return "sequence"; }
    std::string_view operator()(const Value::Object&) const { return "map"; }
  };
  return std::visit(Kind{}, value.data);
}

const Value* find_last(const Value::Object& object, std::string_view key) {
  for (auto it = object.rbegin(); it != object.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void append_debug_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
          // The C1 controls U+0080..U+009F.
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
          ++i;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace korvo_client::strict_json
