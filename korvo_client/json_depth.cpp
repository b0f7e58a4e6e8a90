// korvo_client/json_depth.cpp — the scan of json_depth.h: a JSON recogniser over bytes, with a
// stack of one byte per open array or object.
#include "korvo_client/json_depth.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "korvo_protocol/utf8.h"

namespace korvo_client {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Scan {
 public:
  Scan(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

  JsonTextShape run() && {
    if (auto bad = korvo_protocol::first_invalid_utf8(text_)) {
      at_ = *bad;
      return stop("invalid UTF-8");
    }
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    Next next = Next::Value;
    std::vector<char> open;  // ']' or '}' for each open array or object
    for (;;) {
      skip_space();
      if (next == Next::End) {
        if (at_ < text_.size()) return stop("unexpected characters after the value");
        kept_until(text_.size());
        return std::move(shape_);
      }
      if (at_ == text_.size()) return stop("unexpected end of input");
      const char c = text_[at_];
      switch (next) {
        case Next::FirstMember:
          if (c == '}') {
            close(open, next);
            continue;
          }
          [[fallthrough]];
        case Next::Member:
          if (c != '"') return stop("expected a member name");
          if (!string()) return std::move(shape_);
          next = Next::Colon;
          continue;
        case Next::Colon:
          if (c != ':') return stop("expected ':'");
          ++at_;
          next = Next::Value;
          continue;
        case Next::AfterItem:
          if (c == ',') {
            ++at_;
            next = open.back() == ']' ? Next::Value : Next::Member;
          } else if (c == open.back()) {
            close(open, next);
          } else {
            return stop(open.back() == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
          }
          continue;
        case Next::FirstItem:
          if (c == ']') {
            close(open, next);
            continue;
          }
          [[fallthrough]];
        case Next::Value:
        case Next::End:
          break;
      }
      // A value.
      if (c == '[' || c == '{') {
        if (open.size() == max_depth_) {
          shape_.depth = max_depth_ + 1;
          return stop("nested too deep");
        }
        open.push_back(c == '[' ? ']' : '}');
        shape_.depth = std::max(shape_.depth, open.size());
        ++at_;
        next = c == '[' ? Next::FirstItem : Next::FirstMember;
        continue;
      }
      const bool read = scalar(c);
      if (!read) return std::move(shape_);
      next = open.empty() ? Next::End : Next::AfterItem;
    }
  }

 private:
  // What the scan expects next.
  enum class Next { Value, FirstItem, FirstMember, Member, Colon, AfterItem, End };

  void close(std::vector<char>& open, Next& next) {
    open.pop_back();
    ++at_;
    next = open.empty() ? Next::End : Next::AfterItem;
  }

  void skip_space() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }

  JsonTextShape stop(std::string_view what) {
    shape_.fault = JsonFault{at_, what};
    return shape_;
  }
  bool fail(std::string_view what) {
    shape_.fault = JsonFault{at_, what};
    return false;
  }

  // The reader begins to keep characters afresh where a text or a number begins.
  void kept_until(std::size_t at) {
    shape_.longest_kept = std::max(shape_.longest_kept, at - kept_from_);
    kept_from_ = at;
  }
  void token_from(std::size_t from) {
    shape_.longest_token = std::max(shape_.longest_token, at_ - from);
  }

  // A text, a number or a literal at `at_`; false, with the fault, when it is none.
  bool scalar(char c) {
    if (c == '"') return string();
    if (c == '-' || is_digit(c)) return number();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return fail("expected a value");
  }

  bool string() {
    const std::size_t from = at_;
    kept_until(from);
    ++at_;
    for (;;) {
      if (at_ == text_.size()) return fail("unexpected end of input");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') break;
      if (c < 0x20) return fail("control character in a text");
      if (c != '\\') {
        ++at_;
        continue;
      }
      if (at_ + 1 == text_.size()) return fail("unexpected end of input");
      const char e = text_[at_ + 1];
      if (e != 'u') {
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
          return fail("invalid escape");
        at_ += 2;
        continue;
      }
      const auto unit = code_unit(at_);
      if (!unit) return fail("invalid \\u escape");
      if (*unit >= 0xDC00 && *unit <= 0xDFFF) return fail("unpaired surrogate");
      at_ += 6;
      if (*unit >= 0xD800 && *unit <= 0xDBFF) {
        const auto low = text_.substr(at_).starts_with("\\u") ? code_unit(at_) : std::nullopt;
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return fail("unpaired surrogate");
        at_ += 6;
      }
    }
    ++at_;
    token_from(from);
    return true;
  }

  // The value of "\uXXXX" at `at`.
  std::optional<unsigned> code_unit(std::size_t at) const {
    if (text_.size() - at < 6) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
      const char h = text_[i];
      if (!is_hex(h)) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
    }
    return value;
  }

  bool number() {
    const std::size_t from = at_;
    kept_until(from);
    const auto digits = [&] {
      const std::size_t start = at_;
      while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
      return at_ > start;
    };
    if (text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return fail("invalid number");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return fail("invalid number");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return fail("invalid number");
    }
    if (at_ - from > kMaxJsonNumber) {
      at_ = from;
      return fail("number too long");
    }
    token_from(from);
    return true;
  }

  bool literal(std::string_view word) {
    if (!text_.substr(at_).starts_with(word)) return fail("invalid literal");
    at_ += word.size();
    return true;
  }

  std::string_view text_;
  std::size_t max_depth_;
  std::size_t at_ = 0;
  std::size_t kept_from_ = 0;
  JsonTextShape shape_;
};

}  // namespace

std::string JsonFault::to_string() const { return fmt::format("{} at byte {}", what, offset); }

JsonTextShape json_text_shape(std::string_view text, std::size_t max_depth) {
  return Scan(text, max_depth).run();
}

bool nests_at_most(std::string_view text, std::size_t depth) {
  return json_text_shape(text, depth).depth <= depth;
}

}  // namespace korvo_client
