// korvo/gui/text_input/markdown_blocks.cpp — front matter, fences and MDX module blocks.
#include "korvo/gui/text_input/markdown_blocks.h"

#include <optional>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {

namespace {

namespace unicode = korvo_client::unicode;

constexpr std::string_view kFrontMatterFence = "---";
constexpr std::string_view kFrontMatterEnd = "...";
constexpr std::string_view kFrontMatterLanguage = "yaml";
constexpr std::size_t kMinFenceRun = 3;
constexpr std::string_view kModulePrefixes[] = {"import ", "export "};
constexpr std::string_view kModuleLanguage = "js";

// Whole code points are removed, so white space of several bytes is never cut in the middle.
std::string_view trim_start(std::string_view s) {
  while (!s.empty()) {
    const auto d = unicode::decode_at(s, 0);
    if (!unicode::is_white_space(d.code_point)) break;
    s.remove_prefix(d.length);
  }
  return s;
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty()) {
    const auto d = unicode::decode_before(s, s.size());
    if (!unicode::is_white_space(d.code_point)) break;
    s.remove_suffix(d.length);
  }
  return s;
}

bool is_blank(std::string_view line) { return trim_start(line).empty(); }

// The line after the front matter's closing fence, and the block of its content; none when the
// document does not open with front matter.
std::optional<std::size_t> front_matter_end(std::span<const std::string_view> lines) {
  // Only trailing white space is ignored, so an indented "---" does not open front matter. A
  // single line could not hold both fences.
  if (lines.size() < 2 || trim_end(lines[0]) != kFrontMatterFence) return std::nullopt;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = trim_end(lines[i]);
    // The result is the index of the closing line itself; markdown_blocks adds one to get the
    // first Markdown line.
    if (line == kFrontMatterFence || line == kFrontMatterEnd) return i;
  }
  // Front matter that is never closed does not count, and its lines stay Markdown.
  return std::nullopt;
}

struct FenceLine {
  char mark;
  std::size_t run;
  std::string_view info;
};

// Recognizes a fence after any leading white space: "  ```cpp title" gives the mark '`', a run of
// 3 and the info "cpp title". The info is a view into the line and lives no longer than the line's
// text.
std::optional<FenceLine> fence_line(std::string_view line) {
  line = trim_start(line);
  if (line.empty() || (line[0] != '`' && line[0] != '~')) return std::nullopt;
  const char mark = line[0];
  std::size_t run = 0;
  while (run < line.size() && line[run] == mark) ++run;
  if (run < kMinFenceRun) return std::nullopt;
  return FenceLine{mark, run, unicode::trim_white_space(line.substr(run))};
}

std::string_view first_word(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto d = unicode::decode_at(text, end);
    if (unicode::is_white_space(d.code_point)) break;
    end += d.length;
  }
  return text.substr(0, end);
}

// One pass with at most one open fence. While it is open, a fence line closes it only with the
// same mark, at least the same run and no info; otherwise it is content, so "```" inside a "````"
// block does not end it.
void add_fenced_blocks(std::span<const std::string_view> lines, std::vector<CodeBlock>& out) {
  struct Open {
    char mark;
    std::size_t run;
    std::size_t first;
    std::string language;
  };
  std::optional<Open> open;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto fence = fence_line(lines[i]);
    if (!fence) continue;
    if (!open) {
      open = Open{fence->mark, fence->run, i + 1, std::string(first_word(fence->info))};
    } else if (fence->mark == open->mark && fence->run >= open->run && fence->info.empty()) {
      out.push_back({open->first, i, std::move(open->language)});
      open.reset();
    }
  }
  // A fence left open runs to the end of the document.
  if (open) out.push_back({open->first, lines.size(), std::move(open->language)});
}

bool starts_module(std::string_view line) {
  for (std::string_view prefix : kModulePrefixes) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

void add_module_blocks(std::span<const std::string_view> lines, std::size_t from,
                       std::span<const CodeBlock> fences, std::vector<CodeBlock>& out) {
  // The fences are in line order and do not overlap: one cursor follows the scan.
  std::size_t fence = 0;
  // Must be asked about lines in rising order, because the cursor never moves back.
  const auto in_fence = [&](std::size_t line) {
    while (fence < fences.size() && fences[fence].to <= line) ++fence;
    return fence < fences.size() && fences[fence].from <= line;
  };
  // Starts true so that an import on the very first line scanned opens a block without a blank
  // line before it.
  bool after_blank = true;
  for (std::size_t i = from; i < lines.size();) {
    // The prefix must stand at the start of the line and follow a blank line or the start of the
    // scan; an "import " inside a paragraph remains text.
    if (!in_fence(i) && after_blank && starts_module(lines[i])) {
      std::size_t end = i + 1;
      while (end < lines.size() && !is_blank(lines[end])) ++end;
      out.push_back({i, end, std::string(kModuleLanguage)});
      after_blank = true;
      // The scan resumes at the blank line that ended the block, or at the end of the document.
      i = end;
      continue;
    }
    after_blank = is_blank(lines[i]);
    ++i;
  }
}

}  // namespace

MarkdownLayout markdown_blocks(std::span<const std::string_view> lines, bool mdx) {
  MarkdownLayout layout;
  if (const auto close = front_matter_end(lines)) {
    layout.markdown_from = *close + 1;
    layout.blocks.push_back({1, *close, std::string(kFrontMatterLanguage)});
  }
  // Remembers where the fenced blocks begin, so a front matter block ahead of them is not taken
  // for a fence.
  const std::size_t fences_from = layout.blocks.size();
  add_fenced_blocks(lines, layout.blocks);
  if (mdx) {
    // This has to be a copy: add_module_blocks appends to layout.blocks, and a reallocation would
    // leave a span into that vector dangling.
    const std::vector<CodeBlock> fences(
        layout.blocks.begin() + static_cast<std::ptrdiff_t>(fences_from), layout.blocks.end());
    add_module_blocks(lines, layout.markdown_from, fences, layout.blocks);
  }
  return layout;
}

}  // namespace korvo::gui::text_input
