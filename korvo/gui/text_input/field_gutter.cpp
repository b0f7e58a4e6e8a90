// korvo/gui/text_input/field_gutter.cpp — the gutter's width, labels and change marks.
#include "korvo/gui/text_input/field_gutter.h"

#include <algorithm>
#include <string>

namespace korvo::gui::text_input {
namespace {

std::size_t decimal_digits(std::size_t n) {
  std::size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// The row where each logical line begins; a line past the last maps to the row count.
class FirstRows {
 public:
  explicit FirstRows(const std::vector<LayoutLine>& rows) : count_(rows.size()) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].first_of_line) first_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  std::uint32_t of(std::size_t line) const {
    return line < first_.size() ? first_[line] : static_cast<std::uint32_t>(count_);
  }
  std::size_t lines() const { return first_.size(); }

 private:
  std::size_t count_;
  std::vector<std::uint32_t> first_;
};

}  // namespace

float gutter_width(std::size_t last_line, const ShapeFont& font) {
  const auto digits = static_cast<float>(std::max<std::size_t>(decimal_digits(last_line), 2));
  return digits * text_width("0", font) + kGutterPadding;
}

GutterData field_gutter(LayoutRecord& layout, const TextPaintSnapshot& snap,
                        const style::Theme& theme, const ShapeFont& font,
                        const line_diff::LineChanges* changes) {
  const std::vector<LayoutLine>& rows = layout.lines;
  GutterData g;
  g.line_height = snap.line_height;
  g.current_color = snap.current_line_color;
  if (snap.current_line) {
    g.current_line = std::pair{static_cast<std::uint32_t>(snap.current_line->first),
                               static_cast<std::uint32_t>(snap.current_line->second)};
  }
  g.bar_color = style::to_hsla(theme.ok);
  g.chevron_color = theme.alert;

  // The first row of the caret's line.
  std::size_t caret_from = 0;
  if (!rows.empty()) {
    caret_from = line_index_at(rows, snap.caret);
    while (caret_from > 0 && !rows[caret_from].first_of_line) --caret_from;
  }

  // Line numbers count first rows from the top; the labels cover the rows the pass shaped,
  // which hold the view (a caret line outside them is out of sight).
  const std::size_t label_from = std::min(snap.shaped_first, rows.size());
  const std::size_t label_to = std::min(snap.shaped_end, rows.size());
  std::size_t line_number = 0, last_line = 0;
  g.label_first_line = label_from;
  g.labels.resize(label_to - label_from);
  const korvo_ui::Hsla fg = style::to_hsla(theme.fg), muted = style::to_hsla(theme.muted);
  std::string number;
  RowCache* cache = layout.row_cache.get();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].first_of_line) continue;
    ++line_number;
    if (i < label_from || i >= label_to) continue;
    number = std::to_string(line_number);
    const Run run{i == caret_from ? fg : muted, number.size(), false, false};
    g.labels[i - label_from] = cache ? cache->row(number, std::span(&run, 1), font)
                                     : shape_row(number, std::span(&run, 1), font);
  }
  last_line = std::max<std::size_t>(line_number, 1);
  g.gutter_width = gutter_width(rows.empty() ? 1 : last_line, font);

  if (changes != nullptr && (!changes->changed.empty() || !changes->deleted_at.empty())) {
    const FirstRows first(rows);
    for (const line_diff::LineRange& r : changes->changed) {
      g.changes.emplace_back(first.of(r.start), first.of(r.end));
    }
    for (std::size_t at : changes->deleted_at) g.folds.push_back(first.of(at));
  }
  return g;
}

}  // namespace korvo::gui::text_input
