// korvo_client/tolka/quote.cpp — the quote of a message being answered: its preview built from
// the quoted text or read from an incoming request's params, and its key table.
#include "korvo_client/tolka/transcript.h"

#include <utility>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"

namespace korvo_client::tolka {

namespace {

// The code point starting at `text[i]` of valid UTF-8, and its length in bytes.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) return {b, 1};
  const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  return {c, n};
}

// Unicode White_Space, the separators of a quote's words.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// General category Cc.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

Quote Quote::of(std::string_view who, std::string_view text) {
  const std::string clean_text = internal::from_utf8_lossy(text);
  std::string joined;
  std::size_t chars = 0;
  std::size_t cut = std::string::npos;  // byte length of the first kTextLimit characters
  bool pending_blank = false;
  for (std::size_t i = 0; i < clean_text.size();) {
    const auto [c, n] = decode(clean_text, i);
    if (is_white_space(c)) {
      pending_blank = !joined.empty();
    } else {
      if (pending_blank) {
        if (chars == kTextLimit) cut = joined.size();
        joined += ' ';
        ++chars;
        pending_blank = false;
      }
      if (chars == kTextLimit) cut = joined.size();
      joined.append(clean_text, i, n);
      ++chars;
    }
    i += n;
  }
  Quote q;
  if (cut != std::string::npos && chars > kTextLimit) {
    joined.resize(cut);
    joined += "\u2026";
  }
  q.text = std::move(joined);

  const std::string clean_who = internal::from_utf8_lossy(who);
  std::size_t who_chars = 0;
  for (std::size_t i = 0; i < clean_who.size() && who_chars < kWhoLimit;) {
    const auto [c, n] = decode(clean_who, i);
    if (!is_control(c)) {
      q.who.append(clean_who, i, n);
      ++who_chars;
    }
    i += n;
  }
  return q;
}

std::optional<Quote> Quote::from_params(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  const auto reply = params.find("reply");
  if (reply == params.end() || !reply->is_object()) return std::nullopt;
  const auto who = reply->find("who");
  const auto text = reply->find("text");
  if (who == reply->end() || text == reply->end() || !who->is_string() || !text->is_string()) {
    return std::nullopt;
  }
  Quote q = of(who->get_ref<const std::string&>(), text->get_ref<const std::string&>());
  if (q.text.empty()) return std::nullopt;
  return q;
}

const Table<Quote>& Quote::table() {
  static const auto t = Table<Quote>().required("who", &Quote::who).required("text", &Quote::text);
  return t;
}

}  // namespace korvo_client::tolka

namespace korvo_client::tolka {

template class Table<Quote>;

}  // namespace korvo_client::tolka
