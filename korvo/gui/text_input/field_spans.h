// korvo/gui/text_input/field_spans.h — a field's highlight spans as the render pass takes them:
// each token class turned into its colour and face through the one class-to-style table, in
// the field's theme. The styled list is kept until the highlight cache refreshes or the theme
// changes, so an idle frame of a long document styles nothing.
//   auto spans = field.styled_spans->styled(field.highlight_cache, field.theme);
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/find.h"
#include "korvo/gui/text_input/text_render.h"

namespace korvo::gui::text_input {

class HighlightCache;

// `spans` with their token styles looked up in `theme`; spans of a class the table does not
// know are left out, so their text keeps the field's own colour.
std::vector<StyledSpan> style_spans(std::span<const HighlightSpan> spans,
                                    const style::Theme& theme);

class StyledSpanCache {
 public:
  // The styled spans of `source` (none without one), restyled only when `source` is another
  // cache, has refreshed since, or `theme` differs from the last call's. Valid until the next call.
  std::span<const StyledSpan> styled(const std::shared_ptr<HighlightCache>& source,
                                     const style::Theme& theme);

 private:
  std::weak_ptr<HighlightCache> source_;
  std::uint64_t generation_ = 0;
  style::Theme theme_;
  std::vector<StyledSpan> spans_;
};

}  // namespace korvo::gui::text_input
