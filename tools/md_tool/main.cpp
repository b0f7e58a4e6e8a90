// korvo-md-tool — prints what the Markdown parser makes of a file, for tests and for the check
// against cmark-gfm (compare_with_cmark.py):
//   korvo-md-tool blocks FILE [--mdx]     one line per block: index, kind, first, end, last line
//   korvo-md-tool spans FILE [--mdx]      one line per span: block:span and its text, escaped
//   korvo-md-tool select FILE B:S:O B:S:O [--mdx]   the plain text between two points
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/plain_text.h"

namespace {

using namespace korvo::gui::markdown;
using korvo::gui::text_input::MdPoint;

constexpr std::string_view kUsage =
    "usage: korvo-md-tool blocks FILE [--mdx]\n"
    "       korvo-md-tool spans FILE [--mdx]\n"
    "       korvo-md-tool select FILE BLOCK:SPAN:OFFSET BLOCK:SPAN:OFFSET [--mdx]\n";

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "B:S:O": block index, span index, byte offset.
std::optional<MdPoint> point(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto block = number(text.substr(0, first));
  auto span = number(text.substr(first + 1, second - first - 1));
  auto offset = number(text.substr(second + 1));
  if (!block || !span || !offset) return std::nullopt;
  return MdPoint{{*block, *span}, static_cast<std::size_t>(*offset)};
}

std::string escaped(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

int fail(std::string_view message) {
  std::cerr << "korvo-md-tool: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  bool mdx = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--mdx") {
      mdx = true;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view command = args[0];
  const std::optional<std::string> text = read_file(std::string(args[1]));
  if (!text) return fail("cannot read " + std::string(args[1]));
  const std::vector<MdBlock> blocks = parse_markdown(*text, mdx);

  if (command == "blocks" && args.size() == 2) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const MdBlock& b = blocks[i];
      std::cout << i << " " << kind_name(b.node.kind) << " " << b.first_line << " " << b.end_line
                << " " << b.last_line << "\n";
    }
    return 0;
  }
  if (command == "spans" && args.size() == 2) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      for (std::size_t s = 0; s < blocks[i].span_texts.size(); ++s) {
        std::cout << i << ":" << s << " " << escaped(blocks[i].span_texts[s]) << "\n";
      }
    }
    return 0;
  }
  if (command == "select" && args.size() == 4) {
    const auto a = point(args[2]);
    const auto b = point(args[3]);
    if (!a || !b) return fail("a point is BLOCK:SPAN:OFFSET");
    std::cout << plain_text(blocks, *a, *b) << "\n";
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}
