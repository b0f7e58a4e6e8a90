/*
 * Builds a picked element from a page's JSON message, passing each field through clean_text before
 * it is kept. The same cleaning serves the person's note in page_notes.cpp, so its results hold no
 * line breaks.
 */
#include "korvo/gui/browser/picked_element.h"

#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

bool is_blank(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || korvo_client::unicode::is_white_space(c);
}

// A wrong type is treated like a missing key because get<std::string> throws on a value that is
// not a string.
std::string string_field(const korvo_client::Json& message, const char* key) {
  const auto it = message.find(key);
  if (it == message.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace

std::string clean_text(std::string_view text, std::size_t cap) {
  std::string out;
  std::size_t chars = 0;
  bool pending_space = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = korvo_client::unicode::decode_at(text, i);
    const std::string_view bytes = text.substr(i, d.length);
    i += d.length;
    if (is_blank(d.code_point)) {
      // A space is only remembered here and written once a visible character follows. That joins
      // runs into one space and drops blanks at both ends.
      pending_space = !out.empty();
      continue;
    }
    // A waiting space counts toward the cap with the character after it. With cap 2, "a b" needs
    // 3, so the space is written and the result is "a …"; with cap 1 it is "a…". The ellipsis
    // comes on top of the cap.
    const std::size_t needed = pending_space ? 2 : 1;
    if (chars + needed > cap) {
      // The space before the character that does not fit is still among the first `cap`.
      if (chars < cap && pending_space) {
        out.push_back(' ');
        ++chars;
      }
      return out + "\u2026";
    }
    if (pending_space) {
      out.push_back(' ');
      ++chars;
      pending_space = false;
    }
    // Ill-formed bytes read as U+FFFD and are kept as that character.
    if (d.code_point == 0xFFFD && bytes != "\uFFFD") {
      out += "\uFFFD";
    } else {
      out += bytes;
    }
    ++chars;
  }
  return out;
}

std::optional<PickedElement> PickedElement::from_message(const korvo_client::Json& message) {
  if (!message.is_object()) return std::nullopt;
  PickedElement pick{
      .selector = clean_text(string_field(message, "selector"), kSelectorCap),
      .label = clean_text(string_field(message, "label"), kLabelCap),
      .text = clean_text(string_field(message, "text"), kElementTextCap),
      .html = clean_text(string_field(message, "html"), kHtmlCap),
      .url = clean_text(string_field(message, "url"), kPageUrlCap),
  };
  // Tested after cleaning, so a selector of blanks alone is refused too.
  if (pick.selector.empty()) return std::nullopt;
  return pick;
}

}  // namespace korvo::gui::browser
