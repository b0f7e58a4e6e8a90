// korvo/gui/markdown/plain_text.h — the text a selection across rendered Markdown copies. Its
// ends are the selection layer's points: BlockKey{block index, span index} and a byte offset into
// that span's text (MdBlock::span_texts), as hit_test gives them.
//   auto copied = plain_text(blocks, selection.anchor, selection.head);
#pragma once

#include <span>
#include <string>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/text_input/md_select.h"

namespace korvo::gui::markdown {

// The spans between the two ends, in either order: the start span from its offset, the end span
// up to its offset, whole spans between. A block's parts are joined with "\n", blocks with
// "\n\n"; empty parts and blocks are left out, and so is a part whose offset falls inside a
// UTF-8 sequence.
std::string plain_text(std::span<const MdBlock> blocks, text_input::MdPoint a,
                       text_input::MdPoint b);

}  // namespace korvo::gui::markdown
