// korvo/gui/md_notes/excerpt_note.h — one note on an excerpt of a Markdown file, and the prompt
// text a batch of notes on one file becomes for an agent.
//   std::string prompt = md_notes::format_excerpts("docs/guide.md", ticked);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korvo::gui::md_notes {

struct ExcerptNote {
  std::uint64_t id = 0;  // unique, positive, never reused
  std::string endpoint;  // "local" for this computer, else the machine's name
  std::string path;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> lines;  // first, last source line
  std::string quote;
  std::string body;  // trimmed
  std::optional<std::string> sent_to;
  friend bool operator==(const ExcerptNote&, const ExcerptNote&) = default;
};

// "A note on {path}:" or "{count} notes on {path}:", then per note a blank line, "{i}. " when
// there are several, "Line N:", "Lines A-B:" or "Excerpt:", the quote's lines as "> line" (">"
// for an empty one), the trimmed body; trailing white space removed.
std::string format_excerpts(std::string_view path, std::span<const ExcerptNote> notes);

}  // namespace korvo::gui::md_notes
