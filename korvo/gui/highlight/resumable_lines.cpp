// korvo/gui/highlight/resumable_lines.cpp — resuming a parse at the first edited line.
#include "korvo/gui/highlight/resumable_lines.h"

#include <algorithm>
#include <iterator>

namespace korvo::gui::highlight {

ResumableLines::ResumableLines(const textmate::Syntax& syntax, bool markdown)
    : syntax_(&syntax), markdown_(markdown), walk_(syntax, markdown), end_(walk_.point()) {}

void ResumableLines::update(std::span<const std::string_view> lines) {
  const std::size_t n = lines.size();
  const std::size_t m = lines_.size();
  std::size_t head = 0;  // lines equal at the start
  while (head < n && head < m && lines_[head].text == lines[head]) ++head;
  parsed_last_ = 0;
  if (head == n && n == m) return;
  std::size_t tail = 0;  // lines equal at the end, apart from the head
  while (tail < n - head && tail < m - head && lines_[m - 1 - tail].text == lines[n - 1 - tail]) {
    ++tail;
  }

  walk_.restore(head < m ? lines_[head].before : end_);
  std::vector<Line> next;
  next.reserve(n);
  std::move(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head),
            std::back_inserter(next));
  std::size_t i = head;
  for (; i < n; ++i) {
    internal::WalkPoint before = walk_.point();
    if (i >= n - tail) {
      // Line i is old line i + m - n, unchanged; if the parse stands where it stood before that
      // line, every line from here comes out as it did.
      if (before == lines_[i + m - n].before) break;
    }
    LineSpans spans = walk_.next(lines[i], kMaxHighlightedLineBytes);
    next.push_back(Line{std::string(lines[i]), std::move(before), std::move(spans)});
    ++parsed_last_;
  }
  if (i < n) {
    std::move(lines_.begin() + static_cast<std::ptrdiff_t>(i + m - n), lines_.end(),
              std::back_inserter(next));
  } else {
    end_ = walk_.point();
  }
  lines_ = std::move(next);
}

}  // namespace korvo::gui::highlight
