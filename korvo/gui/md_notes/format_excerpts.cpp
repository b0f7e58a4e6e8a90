/*
 * Turns a batch of notes on one file into a single prompt text. A header naming the file comes
 * first, then each note adds where its excerpt stands, its quote line by line and its trimmed
 * body. A last pass cuts white space from the end of the whole text.
 */
#include <fmt/format.h>

#include "korvo/gui/md_notes/excerpt_note.h"

namespace korvo::gui::md_notes {
namespace {

constexpr std::string_view kSpace = " \t\n\r\f\v";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpace);
  // All-blank text has to return here, since substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void append_quote(std::string& out, std::string_view quote) {
  while (!quote.empty()) {
    const std::size_t end = quote.find('\n');
    std::string_view line = quote.substr(0, end);
    // Stepping past the newline means "a\n" gives one line and no empty second one.
    quote.remove_prefix(end == std::string_view::npos ? quote.size() : end + 1);
    // A carriage return counts as part of the line end only before a newline; one at the very end
    // of the quote stays.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out += line.empty() ? std::string(">\n") : fmt::format("> {}\n", line);
  }
}

}  // namespace

std::string format_excerpts(std::string_view path, std::span<const ExcerptNote> notes) {
  std::string out = notes.size() == 1 ? fmt::format("A note on {}:\n", path)
                                      : fmt::format("{} notes on {}:\n", notes.size(), path);
  std::size_t i = 0;
  for (const ExcerptNote& note : notes) {
    ++i;
    out += '\n';
    if (notes.size() > 1) out += fmt::format("{}. ", i);
    if (!note.lines) {
      out += "Excerpt:\n";
    } else if (note.lines->first == note.lines->second) {
      out += fmt::format("Line {}:\n", note.lines->first);
    } else {
      out += fmt::format("Lines {}-{}:\n", note.lines->first, note.lines->second);
    }
    append_quote(out, note.quote);
    out += trimmed(note.body);
    out += '\n';
  }
  const std::size_t keep = out.find_last_not_of(kSpace);
  out.resize(keep == std::string::npos ? 0 : keep + 1);
  return out;
}

}  // namespace korvo::gui::md_notes
