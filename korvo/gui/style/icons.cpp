// korvo/gui/style/icons.cpp — looking icons up in the embedded table.
#include "korvo/gui/style/icons.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "korvo/gui/style/internal/icon_texts.h"

namespace korvo::gui::style {
namespace {

std::span<const internal::IconText> table() {
  return {internal::kIconTexts, internal::kIconTextCount};
}

// The index of `name`, or -1.
std::ptrdiff_t find(std::string_view name) {
  auto t = table();
  auto it =
      std::lower_bound(t.begin(), t.end(), name,
                       [](const internal::IconText& e, std::string_view n) { return e.name < n; });
  if (it == t.end() || it->name != name) return -1;
  return it - t.begin();
}

std::size_t index_of(std::string_view name) {
  std::ptrdiff_t i = find(name);
  if (i < 0) {
    // A misspelt name in the program's own code; a blank icon would hide it.
    std::fprintf(stderr, "korvo: unknown icon name \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    assert(false && "unknown icon name");
    std::abort();
  }
  return static_cast<std::size_t>(i);
}

}  // namespace

std::vector<std::string_view> icon_names() {
  std::vector<std::string_view> names;
  names.reserve(internal::kIconTextCount);
  for (const auto& e : table()) names.push_back(e.name);
  return names;
}

bool has_icon(std::string_view name) { return find(name) >= 0; }

std::string_view icon_svg(std::string_view name) { return table()[index_of(name)].svg; }

std::shared_ptr<const std::vector<std::uint8_t>> icon_bytes(std::string_view name) {
  // One shared buffer per icon for the life of the program, so that every element showing an
  // icon hands the rasteriser's cache the same document.
  static const std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> kBytes = [] {
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> all;
    all.reserve(internal::kIconTextCount);
    for (const auto& e : table()) {
      all.push_back(std::make_shared<const std::vector<std::uint8_t>>(e.svg.begin(), e.svg.end()));
    }
    return all;
  }();
  return kBytes[index_of(name)];
}

korvo_ui::Element icon(std::string_view name) {
  korvo_ui::Element e = korvo_ui::svg_from_bytes(icon_bytes(name));
  std::get<korvo_ui::SvgContent>(e.content()).tint_with_text = true;
  return e;
}

}  // namespace korvo::gui::style
