// The rules of a draft: which selections make one, its quote and lines, and the texts the bar
// and the composer show for it.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/md_notes_view/notes_bar.h"
#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::md_notes_view {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Passing `width - 13` makes the base UI size give back the plain width: at 13, a width of 420 is
// 13 plus 407, and at 15 it becomes 422.
float card_width(float width, float ui_size) { return style::sized(ui_size, width - 13); }

// Equal ends mean that nothing is covered, as after a plain click, so such a selection makes no
// draft.
bool finished_selection(const text_input::TextSelection& selection) {
  return selection.active && !selection.dragging && selection.anchor != selection.head;
}

// Counts a word at the step from white space to anything else, so punctuation does not split:
// "a-b,c d" is 2 words.
std::size_t word_count(std::string_view text) {
  std::size_t n = 0;
  bool in_word = false;
  for (char c : text) {
    const bool word = !is_space(c);
    if (word && !in_word) ++n;
    in_word = word;
  }
  return n;
}

std::string words_label(std::size_t n) {
  return n == 1 ? std::string("1 word") : fmt::format("{} words", n);
}

std::string composer_caption(const NoteDraft& draft) {
  const bool edit = std::holds_alternative<NoteDraft::Edit>(draft.kind);
  const std::string where =
      !draft.lines ? std::string("EXCERPT")
      : draft.lines->first == draft.lines->second
          ? fmt::format("LINE {}", draft.lines->first)
          : fmt::format("LINES {}\u2013{}", draft.lines->first, draft.lines->second);
  return fmt::format("{} \u00b7 {}", edit ? "EDIT NOTE" : "NOTE", where);
}

std::optional<NoteDraft> draft_from_selection(const text_input::TextSelection& selection,
                                              std::span<const markdown::MdBlock> blocks,
                                              NoteSurface surface, NoteTarget target) {
  if (!finished_selection(selection)) return std::nullopt;
  std::string quote = markdown::plain_text(blocks, selection.anchor, selection.head);
  if (quote.empty()) return std::nullopt;
  // A selection dragged backwards has its head before its anchor, so the ends are put in document
  // order before they pick the first and last line.
  const auto [start, end] = std::minmax(selection.anchor, selection.head);
  std::optional<std::pair<std::uint32_t, std::uint32_t>> lines;
  // An end outside `blocks` only costs the line numbers: the draft is still made and captioned as
  // an excerpt.
  if (start.block.first < blocks.size() && end.block.first < blocks.size()) {
    lines = std::pair{blocks[start.block.first].first_line, blocks[end.block.first].last_line};
  }
  return NoteDraft{NoteDraft::New{}, std::move(quote), lines, surface, std::move(target)};
}

}  // namespace korvo::gui::md_notes_view
