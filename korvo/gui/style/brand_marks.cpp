// korvo/gui/style/brand_marks.cpp — folding an agent's name, finding its key, and the marks'
// shared buffers from the embedded table.
#include "korvo/gui/style/brand_marks.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/internal/brand_keys.h"
#include "korvo/gui/style/internal/brand_texts.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::style {
namespace {

constexpr std::string_view kAgentGlyph = "agent-mark";
constexpr std::string_view kPiMark = "pi";

std::span<const internal::IconText> brand_texts() {
  return {internal::kBrandTexts, internal::kBrandTextCount};
}

// The shared buffer of embedded brand file `name`. Only our own table and kAgentGlyph name files,
// so a missing one is a file left out of korvo/assets/brands: stop and say which.
const SvgDocument& brand_document(std::string_view name) {
  static const std::vector<SvgDocument> kDocuments = [] {
    std::vector<SvgDocument> all;
    all.reserve(internal::kBrandTextCount);
    for (const auto& e : brand_texts()) {
      all.push_back(std::make_shared<const std::vector<std::uint8_t>>(e.svg.begin(), e.svg.end()));
    }
    return all;
  }();
  auto texts = brand_texts();
  auto it = std::lower_bound(
      texts.begin(), texts.end(), name,
      [](const internal::IconText& e, std::string_view n) { return e.name < n; });
  if (it == texts.end() || it->name != name) {
    std::fprintf(stderr, "korvo: no brand mark file \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    assert(false && "no brand mark file");
    std::abort();
  }
  return kDocuments[static_cast<std::size_t>(it - texts.begin())];
}

}  // namespace

std::string_view brand_mark_name(std::string_view agent) {
  // Only A–Z fold: the keys are ASCII, and full case mapping would also turn look-alikes such as
  // the Kelvin sign into key letters.
  std::string folded(korvo_client::unicode::trim_white_space(agent));
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [key, mark] : internal::kBrandKeys) {
    if (folded.find(key) != std::string::npos) return mark;
  }
  return {};
}

SvgDocument brand_mark(std::string_view agent) {
  std::string_view mark = brand_mark_name(agent);
  if (mark.empty()) return icon_bytes("bot");
  return brand_document(mark);
}

bool is_pi_mark(std::string_view agent) { return brand_mark_name(agent) == kPiMark; }

SvgDocument agent_mark() { return brand_document(kAgentGlyph); }

}  // namespace korvo::gui::style
