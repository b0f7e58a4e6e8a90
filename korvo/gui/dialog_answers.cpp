// korvo/gui/dialog_answers.cpp — trimming, counting and reading the numbers of dialog answers.
#include "korvo/gui/dialog_answers.h"

#include <charconv>

#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

namespace unicode = korvo_client::unicode;

// An optional "+" and one or more decimal digits, the whole of `text`, within T's range.
template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // For an unsigned T, from_chars takes digits only: no sign, no blank, so "+-1" and "++1" fail.
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string trim_answer(std::string_view text) {
  return std::string(unicode::trim_white_space(text));
}

std::size_t scalar_count(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); at += unicode::decode_at(utf8, at).length) ++count;
  return count;
}

std::optional<TabDestination> parse_tab_destination(std::string_view trimmed) {
  if (trimmed.empty()) return TabDestination{};
  auto tab = parse_unsigned<std::uint16_t>(trimmed);
  if (!tab || *tab == 0) return std::nullopt;
  return TabDestination{*tab};
}

std::optional<LineColumn> parse_line_column(std::string_view text) {
  const std::size_t colon = text.find(':');
  auto line = parse_unsigned<std::uint64_t>(unicode::trim_white_space(text.substr(0, colon)));
  if (!line || *line == 0) return std::nullopt;
  std::uint64_t column = 1;
  if (colon != std::string_view::npos) {
    std::string_view rest = text.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    column = parse_unsigned<std::uint64_t>(unicode::trim_white_space(rest)).value_or(1);
  }
  return LineColumn{*line, column};
}

}  // namespace korvo::gui
