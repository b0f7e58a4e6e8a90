// korvo/gui/text_input/field_highlight.h — the highlight spans of a text field that shows a
// document: one list over the whole text, offsets into it, from the syntax of the field's path.
// Markdown documents add what is theirs: YAML front matter, fenced code in the fence's language
// and, in MDX, JavaScript module blocks (markdown_blocks.h). Texts past kHighlightTextLimit bytes
// or kHighlightLineLimit lines, and paths without a syntax, are plain.
//   auto spans = highlight_spans(field.path, field.shared_text->text(), field.highlight_cache);
// The field calls this on the UI thread at every render. The cache answers an unchanged text with
// one comparison; after an edit the parse resumes at the first changed line and stops once it
// is back where it was, and fenced blocks whose text did not change keep their spans, so the
// result is always that of highlighting the whole text afresh (document_spans) at a fraction of
// the cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/text_input/find.h"

namespace korvo::gui::highlight::textmate {
class Syntax;
}

namespace korvo::gui::text_input {

// Past these the field stays plain: highlighting the whole text again after an edit would cost
// more than a frame when nothing can be reused.
inline constexpr std::size_t kHighlightTextLimit = 307'200;
inline constexpr std::size_t kHighlightLineCountLimit = 6'000;

// The spans of `text` for a field whose path is `path`, computed afresh.
std::vector<HighlightSpan> document_spans(std::string_view path, std::string_view text);

// A field's spans and the text they were computed for, with what the next computation resumes
// from. Made by highlight_spans for one path.
class HighlightCache {
 public:
  explicit HighlightCache(std::string path);
  ~HighlightCache();
  HighlightCache(const HighlightCache&) = delete;
  HighlightCache& operator=(const HighlightCache&) = delete;

  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }
  std::span<const HighlightSpan> spans() const { return spans_; }
  // Counts the refreshes, so that what is derived from the spans knows when to follow.
  std::uint64_t generation() const { return generation_; }

  // Computes the spans of `text` and keeps them with a copy of it, even when they are empty.
  void refresh(std::string_view text);

 private:
  struct Resume;

  std::string path_;
  const highlight::textmate::Syntax* syntax_;  // null: the path has none
  std::string text_;
  std::vector<HighlightSpan> spans_;
  std::unique_ptr<Resume> resume_;
  std::uint64_t generation_ = 0;
};

// Brings `cache` up to date and returns its spans, valid until the cache changes. Without a
// path there are none and the cache is dropped; a cache of another path is replaced; a cache of
// this very text is answered as it stands. Never fails: whatever cannot be highlighted is plain.
std::span<const HighlightSpan> highlight_spans(const std::optional<std::string>& path,
                                               std::string_view text,
                                               std::shared_ptr<HighlightCache>& cache);

}  // namespace korvo::gui::text_input
