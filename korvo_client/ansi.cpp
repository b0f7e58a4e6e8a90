#include "korvo_client/ansi.h"

namespace korvo_client::ansi {
namespace {

constexpr char kEsc = '\x1b';

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One SGR parameter: an optional '+' then decimal digits up to 65535; anything else reads as 0,
// as terminals do, so that one odd item does not throw the rest of the sequence off.
std::uint16_t parse_parameter(std::string_view item) {
  if (!item.empty() && item.front() == '+') item.remove_prefix(1);
  if (item.empty()) return 0;
  std::uint32_t value = 0;
  for (const char c : item) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) return 0;
  }
  return static_cast<std::uint16_t>(value);
}

// The parameters of `text`, split at every ';' (empty items, a trailing one too, read as 0). An
// empty text is the single parameter 0.
std::vector<std::uint16_t> parse_parameters(std::string_view text) {
  std::vector<std::uint16_t> params;
  for (;;) {
    const std::size_t semicolon = text.find(';');
    params.push_back(parse_parameter(text.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return params;
    text.remove_prefix(semicolon + 1);
  }
}

std::uint8_t low_byte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Applies an extended colour (the parameters after a 38 or 48 at `i`) to `color` and returns the
// index of the last parameter it consumed.
std::size_t apply_extended(const std::vector<std::uint16_t>& params, std::size_t i,
                           AnsiColor& color) {
  const auto at = [&](std::size_t k) -> std::uint16_t {
    return k < params.size() ? params[k] : std::uint16_t{0};
  };
  if (i + 1 < params.size() && params[i + 1] == 5) {
    color = Indexed{low_byte(at(i + 2))};
    return i + 2;
  }
  if (i + 1 < params.size() && params[i + 1] == 2) {
    color = Rgb{low_byte(at(i + 2)), low_byte(at(i + 3)), low_byte(at(i + 4))};
    return i + 4;
  }
  // An unknown form resets the colour; the next parameter is read as a code of its own.
  color = Default{};
  return i;
}

TextStyle apply_sgr(const TextStyle& current, const std::vector<std::uint16_t>& params) {
  TextStyle style = current;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::uint16_t code = params[i];
    switch (code) {
      case 0:
        style = TextStyle{};
        break;
      case 1:
        style.bold = true;
        break;
      case 3:
        style.italic = true;
        break;
      case 4:
        style.underline = true;
        break;
      case 7:
        style.reverse = true;
        break;
      case 22:
        style.bold = false;
        break;
      case 23:
        style.italic = false;
        break;
      case 24:
        style.underline = false;
        break;
      case 27:
        style.reverse = false;
        break;
      case 38:
        i = apply_extended(params, i, style.fg);
        break;
      case 39:
        style.fg = Default{};
        break;
      case 48:
        i = apply_extended(params, i, style.bg);
        break;
      case 49:
        style.bg = Default{};
        break;
      default:
        if (code >= 30 && code <= 37) {
          style.fg = Indexed{static_cast<std::uint8_t>(code - 30)};
        } else if (code >= 40 && code <= 47) {
          style.bg = Indexed{static_cast<std::uint8_t>(code - 40)};
        } else if (code >= 90 && code <= 97) {
          style.fg = Indexed{static_cast<std::uint8_t>(code - 82)};
        } else if (code >= 100 && code <= 107) {
          style.bg = Indexed{static_cast<std::uint8_t>(code - 92)};
        }
        // Dim, blink, hidden, strike-through and the rest change nothing here.
        break;
    }
  }
  return style;
}

class Builder {
 public:
  explicit Builder(std::uint16_t line_count) : line_count_(line_count) {}

  bool full() const { return lines_.size() >= line_count_; }
  void append(char c) { run_.push_back(c); }

  void close_run() {
    if (run_.empty()) return;
    line_.push_back(StyledRun{std::move(run_), style_});
    run_.clear();
  }

  void close_line() {
    close_run();
    lines_.push_back(std::move(line_));
    line_.clear();
  }

  void set_style(const TextStyle& style) {
    if (style == style_) return;
    close_run();
    style_ = style;
  }

  const TextStyle& style() const { return style_; }

  std::vector<Line> finish() && {
    lines_.resize(line_count_);
    return std::move(lines_);
  }

 private:
  std::uint16_t line_count_;
  std::vector<Line> lines_;
  Line line_;
  std::string run_;
  TextStyle style_;
};

}  // namespace

std::vector<Line> parse(std::string_view text, std::uint16_t line_count) {
  Builder out(line_count);
  // Every syntax character is ASCII, and UTF-8 never uses ASCII bytes inside a multi-byte
  // character, so reading bytes gives the same result as reading characters.
  std::size_t i = 0;
  while (i < text.size() && !out.full()) {
    const char c = text[i];
    if (c == '\n') {
      out.close_line();
      ++i;
    } else if (c == '\r') {
      ++i;
    } else if (c == kEsc && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !is_ascii_letter(text[end])) ++end;
      if (end == text.size()) break;  // unfinished sequence: dropped with the rest of the input
      if (text[end] == 'm') {
        out.set_style(apply_sgr(out.style(), parse_parameters(text.substr(i + 2, end - i - 2))));
      }
      i = end + 1;
    } else {
      out.append(c);
      ++i;
    }
  }
  if (!out.full()) out.close_line();
  return std::move(out).finish();
}

}  // namespace korvo_client::ansi
