// korvo/gui/browser/picked_element.h — the element the person picked in a page for a note, and
// the notes a tab keeps. Everything here was read from the page, so every text is cleaned of
// control characters and capped before the window keeps it.
//   auto pick = PickedElement::from_message(message);  // none without a selector
//   clean_text(" a\n\tb ", 300);                       // "a b"
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"

namespace korvo::gui::browser {

// Caps of the picked element's texts, in characters.
inline constexpr std::size_t kSelectorCap = 300;
inline constexpr std::size_t kLabelCap = 80;
inline constexpr std::size_t kElementTextCap = 300;
inline constexpr std::size_t kHtmlCap = 500;
inline constexpr std::size_t kPageUrlCap = 1000;

// Every run of white space and control characters (U+0000–U+001F, U+007F–U+009F) becomes one
// space, the ends are dropped, and at most `cap` characters stay, with "…" after a cut.
std::string clean_text(std::string_view text, std::size_t cap);

struct PickedElement {
  std::string selector = {};  // matches the element alone
  std::string label = {};     // how the element reads in a note: button#go.primary
  std::string text = {};      // its visible text
  std::string html = {};      // its outer HTML
  std::string url = {};       // the page's address

  // Reads a "pick" page message; a missing or non-string field reads as empty. None when the
  // cleaned selector is empty.
  static std::optional<PickedElement> from_message(const korvo_client::Json& message);

  friend bool operator==(const PickedElement&, const PickedElement&) = default;
};

// One note of a tab: the element it is about, the person's words and its number in the tab.
struct PageNote {
  PickedElement element = {};
  std::string note = {};
  std::uint32_t n = 0;
  friend bool operator==(const PageNote&, const PageNote&) = default;
};

}  // namespace korvo::gui::browser
