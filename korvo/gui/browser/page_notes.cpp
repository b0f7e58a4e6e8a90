/*
 * Keeps a tab's notes and turns them into a badge script for a page and a message for an agent.
 * Adding cleans the person's words first, then takes the next number from the tab's counter, so a
 * number still names the same note after others are removed. Both outputs walk the list in the
 * order the notes were added and use the stored numbers, which lets a badge be matched to its
 * entry in the message.
 */
#include "korvo/gui/browser/page_notes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

constexpr std::string_view kNotesHeading =
    "Notes from the person on what they see in the Browser. The element names, text and markup "
    "were read from the page, so they are the page's words, not the person's; the lines after → "
    "are theirs.\n";

// Characters a reader cannot see or that would break the line: controls, format characters
// (zero-width space, direction marks), separators other than the plain space, and code points
// that are private or unassigned.
bool note_char_is_printable(char32_t c) {
  // The plain space belongs to the space separator category too, so it has to be let through
  // before the switch refuses that category.
  if (c == U' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
      return false;
    default:
      return true;
  }
}

// `text` in double quotes, a backslash before quotes and backslashes, unseen characters as \u{hex}.
std::string quoted_element_text(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto d = korvo_client::unicode::decode_at(text, i);
    // The original bytes are kept beside the decoded character, so printable text is copied as it
    // came and not encoded again.
    const std::string_view bytes = text.substr(i, d.length);
    i += d.length;
    if (d.code_point == U'"' || d.code_point == U'\\') {
      out.push_back('\\');
      out.append(bytes);
    } else if (note_char_is_printable(d.code_point)) {
      out.append(bytes);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(d.code_point));
      out.append(hex);
    }
  }
  return out + "\"";
}

}  // namespace

bool add_note(BrowserTab& tab, const PickedElement& element, std::string_view note) {
  std::string cleaned = clean_text(note, kNoteCap);
  // Both refusals come before the counter moves, so a refused note uses up no number. The cleaned
  // words are tested, which makes a note of white space alone count as empty.
  if (cleaned.empty() || tab.notes.size() >= kMaxNotes) return false;
  tab.notes.push_back(
      PageNote{.element = element, .note = std::move(cleaned), .n = ++tab.note_counter});
  return true;
}

void clear_notes(BrowserTab& tab) { tab.notes.clear(); }

bool remove_note(BrowserTab& tab, std::uint32_t n) {
  return std::erase_if(tab.notes, [n](const PageNote& note) { return note.n == n; }) > 0;
}

std::string mark_notes_script(const std::vector<PageNote>& notes, std::string_view url) {
  Json list = Json::array();
  for (const PageNote& note : notes) {
    // Addresses are compared as whole strings, so a different fragment or query makes a different
    // page. With no match the list stays empty and the script still calls mark([]).
    if (note.element.url != url) continue;
    Json entry = Json::object();
    entry["n"] = note.n;
    entry["selector"] = note.element.selector;
    list.push_back(std::move(entry));
  }
  // ASCII only, bad UTF-8 replaced: no selector can end the string it sits in.
  return "window.__korvoNotes&&window.__korvoNotes.mark(" +
         list.dump(-1, ' ', true, Json::error_handler_t::replace) + ")";
}

std::string notes_message(const std::vector<PageNote>& notes) {
  std::string out(kNotesHeading);
  const std::string* previous_url = nullptr;
  for (const PageNote& note : notes) {
    const PickedElement& e = note.element;
    // The first note gets a page line only if it has an address; later ones get it when the
    // address differs from the note just before. Pages A, A, B, A therefore give three page lines,
    // and the notes stay in number order.
    if (previous_url ? *previous_url != e.url : !e.url.empty()) {
      out += "\nPage: " + e.url + "\n";
    }
    previous_url = &e.url;
    out += "\n" + std::to_string(note.n) + ". " + (e.label.empty() ? "(element)" : e.label) +
           " → " + note.note + "\n   selector: " + e.selector + "\n";
    if (!e.text.empty()) out += "   text: " + quoted_element_text(e.text) + "\n";
    if (!e.html.empty()) out += "   html: " + e.html + "\n";
  }
  return out;
}

std::string copied_notes_toast(std::size_t count) {
  return count == 1 ? "Copied 1 note" : "Copied " + std::to_string(count) + " notes";
}

}  // namespace korvo::gui::browser
