/*
 * Flattens a tree of inline markdown nodes into a list of text segments and code chips. The walk
 * carries the style flags down by value and sends each piece of text through one append step,
 * which gathers plain text and its runs as pending until a chip or the end closes it. Closing
 * first gives the preceding chip the text up to and including the first white space, then stores
 * the rest as a segment. The run lengths must add up to the pending text's bytes throughout, so
 * text and runs are always cut together.
 */
#include "korvo/gui/markdown/inline_builder.h"

#include <algorithm>
#include <utility>

namespace korvo::gui::markdown {
namespace {

using text_input::TextRun;

// The weight fills bits 0 to 15, italic is bit 16 and the colour takes bits 17 to 24. Packing and
// unpacking both rely on this layout.
constexpr std::uint64_t kItalicBit = 1ull << 16;
constexpr int kColorShift = 17;

// The pending text's first white-space character and everything before it: what a chip keeps.
std::size_t glue_length(std::string_view text) {
  // Stepping byte by byte is sound in UTF-8, since a continuation byte never looks like the first
  // byte of a white-space character. ", then go" gives 2; text without white space is glued whole.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t n = white_space_length(text.substr(i))) return i + n;
  }
  return text.size();
}

// `runs` without their first `bytes` bytes.
std::vector<TextRun> drop_front(std::vector<TextRun> runs, std::size_t bytes) {
  auto it = runs.begin();
  // A run that is used up exactly is dropped too, so no run of length 0 stays behind. Runs of 2
  // and 2 bytes less 3 leave one run of 1. `bytes` must not exceed the sum of the lengths.
  for (; it != runs.end() && bytes >= it->length; ++it) bytes -= it->length;
  runs.erase(runs.begin(), it);
  if (!runs.empty()) runs.front().length -= bytes;
  return runs;
}

}  // namespace

std::uint64_t pack_run_style(RunStyle style) {
  // Bold italic link text packs to 700 + 65536 + 131072 = 197308. The colour is widened to 64 bits
  // before the shift.
  return std::uint64_t{style.weight} | (style.italic ? kItalicBit : 0) |
         (std::uint64_t{static_cast<std::uint8_t>(style.color)} << kColorShift);
}

RunStyle unpack_run_style(std::uint64_t packed) {
  RunStyle style;
  style.weight = static_cast<std::uint16_t>(packed & 0xffff);
  style.italic = (packed & kItalicBit) != 0;
  style.color = static_cast<ColorRole>((packed >> kColorShift) & 0xff);
  return style;
}

std::size_t white_space_length(std::string_view text) {
  if (text.empty()) return 0;
  // Plain char may be signed, and a byte such as 0xc2 would then compare as negative.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
  if (c == 0xc2 && text.size() >= 2 && (b(1) == 0x85 || b(1) == 0xa0)) return 2;
  // The remaining forms are three bytes long and read b(2), so shorter text must leave here.
  if (text.size() < 3) return 0;
  if (c == 0xe1 && b(1) == 0x9a && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xe2 && b(1) == 0x80) {
    const unsigned char d = b(2);  // U+2000–U+200A, U+2028, U+2029, U+202F
    if ((d >= 0x80 && d <= 0x8a) || d == 0xa8 || d == 0xa9 || d == 0xaf) return 3;
  }
  if (c == 0xe2 && b(1) == 0x81 && b(2) == 0x9f) return 3;  // U+205F
  if (c == 0xe3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

void InlineBuilder::collect_text(std::span<const MdNode> nodes, InlineFlags flags) {
  // Each node gets a fresh copy of the flags, so a style ends with its node and cannot reach the
  // next sibling.
  for (const MdNode& node : nodes) {
    InlineFlags inner = flags;
    switch (node.kind) {
      case MdKind::Break:
        append("\n", flags);
        break;
      case MdKind::InlineCode:
      case MdKind::InlineMath:
        inner.code = true;
        append(node.value, inner);
        break;
      case MdKind::Delete:
        inner.struck = true;
        collect_text(node.children, inner);
        break;
      case MdKind::Emphasis:
        inner.italic = true;
        collect_text(node.children, inner);
        break;
      case MdKind::Strong:
        inner.bold = true;
        collect_text(node.children, inner);
        break;
      case MdKind::Link:
        inner.link = true;
        collect_text(node.children, inner);
        break;
      // Only the children's text is kept, without the link colour.
      case MdKind::LinkReference:
        collect_text(node.children, flags);
        break;
      case MdKind::MdxTextExpression:
        inner.code = true;
        append("{" + node.value + "}", inner);
        break;
      case MdKind::FootnoteReference:
        append("[" + node.label.value_or("") + "]", flags);
        break;
      case MdKind::Html:
        append(node.value, flags);
        break;
      case MdKind::Image:
        inner.link = true;
        append("[" + (node.alt.empty() ? std::string("image") : node.alt) + "]", inner);
        break;
      case MdKind::MdxJsxTextElement:
        // An element with children shows just those; a childless one becomes a chip such as "<Icon
        // />".
        if (!node.children.empty()) {
          collect_text(node.children, flags);
        } else {
          inner.code = true;
          append("<" + node.name.value_or("") + " />", inner);
        }
        break;
      case MdKind::Text: {
        // A newline inside a Text is a soft break and is drawn as a space. A hard break comes as
        // its own kind and keeps its "\n".
        std::string text = node.value;
        std::replace(text.begin(), text.end(), '\n', ' ');
        append(text, flags);
        break;
      }
      default:
        break;
    }
  }
}

void InlineBuilder::append(std::string_view text, InlineFlags flags) {
  if (flags.code) {
    // The text before the chip has to be stored first to keep the order, and this also settles the
    // glue of the chip before it.
    close_pending();
    segments_.push_back(CodeChip{std::string(text), {}});
    return;
  }
  // Avoids a run of length 0. The test comes after the chip branch, so empty code still yields a
  // chip.
  if (text.empty()) return;
  // Link takes precedence over struck, as a run holds one colour.
  const RunStyle style{
      static_cast<std::uint16_t>(flags.bold ? 700 : 400), flags.italic,
      flags.link ? ColorRole::Link : (flags.struck ? ColorRole::Struck : ColorRole::Text)};
  const std::uint64_t packed = pack_run_style(style);
  pending_ += text;
  if (!pending_runs_.empty() && pending_runs_.back().style == packed) {
    pending_runs_.back().length += text.size();
  } else {
    pending_runs_.push_back(TextRun{text.size(), packed, std::nullopt});
  }
}

void InlineBuilder::close_pending() {
  // Must run once after each chip: a second call with nothing pending would overwrite the glue
  // with an empty string. For "`x`, then go" the chip takes ", " and "then go" becomes a segment.
  if (!segments_.empty() && std::holds_alternative<CodeChip>(segments_.back())) {
    const std::size_t glued = glue_length(pending_);
    std::get<CodeChip>(segments_.back()).glued = pending_.substr(0, glued);
    pending_.erase(0, glued);
    pending_runs_ = drop_front(std::move(pending_runs_), glued);
  }
  if (!pending_.empty()) {
    segments_.push_back(TextSegment{std::move(pending_), std::move(pending_runs_)});
  }
  // A moved-from string or vector has no guaranteed content, so both are emptied before they are
  // used again.
  pending_.clear();
  pending_runs_.clear();
}

std::vector<InlineSegment> InlineBuilder::finish() && {
  close_pending();
  // Moves the list out, which leaves the builder spent; hence the call on an rvalue only.
  return std::move(segments_);
}

std::vector<InlineSegment> inline_segments(std::span<const MdNode> nodes, bool bold) {
  InlineBuilder builder;
  InlineFlags flags;
  flags.bold = bold;
  builder.collect_text(nodes, flags);
  return std::move(builder).finish();
}

std::string inline_plain_text(std::span<const MdNode> nodes) {
  std::string out;
  // The bold flag makes no difference here, since the runs are not read.
  for (const InlineSegment& segment : inline_segments(nodes, false)) {
    if (const auto* text = std::get_if<TextSegment>(&segment)) {
      out += text->text;
    } else {
      const auto& chip = std::get<CodeChip>(segment);
      out += chip.code;
      out += chip.glued;
    }
  }
  return out;
}

}  // namespace korvo::gui::markdown
