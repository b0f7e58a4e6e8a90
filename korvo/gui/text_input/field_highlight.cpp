// korvo/gui/text_input/field_highlight.cpp — a document's spans, afresh and resumed.
#include "korvo/gui/text_input/field_highlight.h"

#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "korvo/gui/highlight/language_table.h"
#include "korvo/gui/highlight/line_highlight.h"
#include "korvo/gui/highlight/resumable_lines.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"
#include "korvo/gui/text_input/markdown_blocks.h"

namespace korvo::gui::text_input {

namespace {

using highlight::Syntax;

const Syntax* syntax_of(std::string_view path) {
  return highlight::syntax_for_path(std::filesystem::path(path));
}

bool is_markdown_syntax(const Syntax& syntax) {
  return syntax.name() == highlight::kMarkdownSyntaxName;
}

// The lines of `text` split at each "\n" (a final break makes a last, empty line); none when
// there are more than the field highlights.
std::optional<std::vector<std::string_view>> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    if (lines.size() == kHighlightLineCountLimit) return std::nullopt;
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// Line i's spans moved to offsets into the whole text: after the lines before it and their breaks.
template <typename SpansOf>
std::vector<HighlightSpan> flatten(std::span<const std::string_view> lines, SpansOf spans_of) {
  std::vector<HighlightSpan> out;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const HighlightSpan& s : spans_of(i))
      out.push_back({s.start + offset, s.end + offset, s.style});
    offset += lines[i].size() + 1;
  }
  return out;
}

}  // namespace

std::vector<HighlightSpan> document_spans(std::string_view path, std::string_view text) {
  if (text.size() > kHighlightTextLimit) return {};
  const Syntax* syntax = syntax_of(path);
  if (syntax == nullptr) return {};
  const auto lines = split_lines(text);
  if (!lines) return {};
  std::vector<LineSpans> per_line;
  if (!is_markdown_syntax(*syntax)) {
    per_line = highlight::highlight_lines(*syntax, *lines, /*markdown=*/false);
  } else {
    const MarkdownLayout layout = markdown_blocks(*lines, highlight::is_mdx_path(path));
    per_line.resize(lines->size());
    auto markdown = highlight::highlight_lines(
        *syntax, std::span(*lines).subspan(layout.markdown_from), /*markdown=*/true);
    std::move(markdown.begin(), markdown.end(),
              per_line.begin() + static_cast<std::ptrdiff_t>(layout.markdown_from));
    for (const CodeBlock& block : layout.blocks) {
      highlight::highlight_line_range(*lines, per_line, block.from, block.to, block.language);
    }
  }
  return flatten(*lines, [&](std::size_t i) -> const LineSpans& { return per_line[i]; });
}

// What the next refresh resumes from: the main parse of the document (from the line after any
// front matter), and the spans of the last refresh's code blocks by their grammar and text.
struct HighlightCache::Resume {
  Resume(const Syntax& syntax, bool markdown) : main(syntax, markdown) {}

  // A block's key: its grammar and its lines; the same key always highlights alike.
  static std::string block_key(const Syntax& syntax, std::span<const std::string_view> lines) {
    std::string key(sizeof(&syntax), '\0');
    const Syntax* address = &syntax;
    std::memcpy(key.data(), &address, sizeof(address));
    for (std::string_view line : lines) {
      key += line;
      key += '\n';
    }
    return key;
  }

  highlight::ResumableLines main;
  std::unordered_map<std::string, std::vector<LineSpans>> blocks;
};

HighlightCache::HighlightCache(std::string path)
    : path_(std::move(path)), syntax_(syntax_of(path_)) {}

HighlightCache::~HighlightCache() = default;

void HighlightCache::refresh(std::string_view text) {
  ++generation_;
  text_.assign(text);
  spans_.clear();
  if (text.size() > kHighlightTextLimit || syntax_ == nullptr) return;
  const auto lines = split_lines(text);
  if (!lines) return;
  const bool markdown = is_markdown_syntax(*syntax_);
  if (!resume_) resume_ = std::make_unique<Resume>(*syntax_, markdown);
  if (!markdown) {
    resume_->main.update(*lines);
    spans_ =
        flatten(*lines, [&](std::size_t i) -> const LineSpans& { return resume_->main.spans(i); });
    return;
  }

  static const LineSpans kPlain;
  const MarkdownLayout layout = markdown_blocks(*lines, highlight::is_mdx_path(path_));
  const std::size_t from = layout.markdown_from;
  resume_->main.update(std::span(*lines).subspan(from));
  std::vector<const LineSpans*> line_spans(lines->size(), &kPlain);
  for (std::size_t i = from; i < lines->size(); ++i) line_spans[i] = &resume_->main.spans(i - from);

  // Blocks seen last time keep their spans; the map keeps only this refresh's blocks.
  std::unordered_map<std::string, std::vector<LineSpans>> blocks;
  for (const CodeBlock& block : layout.blocks) {
    const Syntax* syntax = highlight::syntax_for_token(block.language);
    if (syntax == nullptr) continue;
    const auto block_lines = std::span(*lines).subspan(block.from, block.to - block.from);
    std::string key = Resume::block_key(*syntax, block_lines);
    auto it = blocks.find(key);
    if (it == blocks.end()) {
      if (auto old = resume_->blocks.extract(key)) {
        it = blocks.insert(std::move(old)).position;
      } else {
        it = blocks.emplace(std::move(key), highlight::highlight_lines(*syntax, block_lines, false))
                 .first;
      }
    }
    for (std::size_t k = 0; k < block_lines.size(); ++k)
      line_spans[block.from + k] = &it->second[k];
  }
  spans_ = flatten(*lines, [&](std::size_t i) -> const LineSpans& { return *line_spans[i]; });
  resume_->blocks = std::move(blocks);
}

std::span<const HighlightSpan> highlight_spans(const std::optional<std::string>& path,
                                               std::string_view text,
                                               std::shared_ptr<HighlightCache>& cache) {
  if (!path) {
    cache.reset();
    return {};
  }
  if (cache && cache->path() == *path && cache->text() == text) return cache->spans();
  if (!cache || cache->path() != *path) cache = std::make_shared<HighlightCache>(*path);
  cache->refresh(text);
  return cache->spans();
}

}  // namespace korvo::gui::text_input
