// korvo/gui/markdown/inline_builder.h — the inline text of one paragraph, heading or table cell as
// the renderer draws it: Text segments with styled runs, and code chips that carry the text
// glued after them (up to the first white space, so a chip never wraps apart from its comma).
// The span texts and the selection's plain text are built from the same segments, so what is
// copied is what is drawn.
//   auto segments = inline_segments(paragraph.children, /*bold=*/false);
//   RunStyle style = unpack_run_style(std::get<TextSegment>(segments[0]).runs[0].style);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/markdown/md_node.h"
#include "korvo/gui/text_input/md_select.h"

namespace korvo::gui::markdown {

// Which theme colour a run takes: `fg`, `accent` or `muted`.
enum class ColorRole : std::uint8_t { Text, Link, Struck };

// A run of the interface font. Links and struck text differ from plain text by colour only.
struct RunStyle {
  std::uint16_t weight = 400;  // 700 when bold
  bool italic = false;
  ColorRole color = ColorRole::Text;
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

// A run style as the selection layer's opaque `TextRun::style`, and back.
std::uint64_t pack_run_style(RunStyle style);
RunStyle unpack_run_style(std::uint64_t packed);

struct TextSegment {
  std::string text;
  std::vector<text_input::TextRun> runs;  // their lengths add up to text's
  friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

struct CodeChip {
  std::string code;
  std::string glued;  // drawn after the chip in the interface font, plain `fg`
  friend bool operator==(const CodeChip&, const CodeChip&) = default;
};

using InlineSegment = std::variant<TextSegment, CodeChip>;

// The style carried down the inline tree.
struct InlineFlags {
  bool bold = false;
  bool italic = false;
  bool code = false;
  bool struck = false;
  bool link = false;
};

class InlineBuilder {
 public:
  // Walks inline nodes: breaks are "\n", soft breaks a space, images "[alt]" ("[image]") as link
  // text, footnote references "[label]"; code and expressions become chips; block kinds and
  // image references are skipped.
  void collect_text(std::span<const MdNode> nodes, InlineFlags flags);
  // The segments, with the pending text closed.
  std::vector<InlineSegment> finish() &&;

 private:
  void append(std::string_view text, InlineFlags flags);
  void close_pending();

  std::vector<InlineSegment> segments_;
  std::string pending_;
  std::vector<text_input::TextRun> pending_runs_;
};

std::vector<InlineSegment> inline_segments(std::span<const MdNode> nodes, bool bold);

// The segments' texts in order, each chip's code followed by its glued text.
std::string inline_plain_text(std::span<const MdNode> nodes);

// The byte length of the Unicode White_Space character that `text` starts with, or 0.
std::size_t white_space_length(std::string_view text);

}  // namespace korvo::gui::markdown
