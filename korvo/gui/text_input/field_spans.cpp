// korvo/gui/text_input/field_spans.cpp — highlight spans styled for the render pass.
#include "korvo/gui/text_input/field_spans.h"

#include "korvo/gui/highlight/token_style.h"
#include "korvo/gui/text_input/field_highlight.h"

namespace korvo::gui::text_input {

std::vector<StyledSpan> style_spans(std::span<const HighlightSpan> spans,
                                    const style::Theme& theme) {
  std::vector<StyledSpan> out;
  out.reserve(spans.size());
  for (const HighlightSpan& s : spans) {
    // Raw is the highest class number passed on; the check comes before the cast, so a larger
    // number never reaches token_style. Empty and reversed spans, such as 4 to 4, are dropped too.
    if (s.style > static_cast<std::uint32_t>(highlight::TokenClass::Raw) || s.start >= s.end) {
      continue;
    }
    const highlight::TokenStyle ts =
        highlight::token_style(static_cast<highlight::TokenClass>(s.style), theme);
    out.push_back({s.start, s.end, style::to_hsla(ts.color), ts.bold, ts.italic});
  }
  return out;
}

std::span<const StyledSpan> StyledSpanCache::styled(const std::shared_ptr<HighlightCache>& source,
                                                    const style::Theme& theme) {
  // Forgetting the source as well makes the next one restyle, even if it is the same cache again.
  if (!source) {
    source_.reset();
    spans_.clear();
    return {};
  }
  // The generation catches a cache refreshed in place. The weak pointer locks to null once its
  // cache is gone, so a new cache at the same address is not mistaken for it.
  const bool same_source = source_.lock() == source && generation_ == source->generation();
  if (same_source && theme_ == theme) return spans_;
  spans_ = style_spans(source->spans(), theme);
  source_ = source;
  generation_ = source->generation();
  theme_ = theme;
  return spans_;
}

}  // namespace korvo::gui::text_input
