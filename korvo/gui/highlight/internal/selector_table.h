// korvo/gui/highlight/internal/selector_table.h — the scope selectors behind `token_class`,
// parsed once from their names. A table whose names do not all parse is unusable and classes
// nothing, so a broken table leaves text plain rather than coloured wrongly.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "korvo/gui/highlight/textmate/scope.h"
#include "korvo/gui/highlight/token_class.h"

namespace korvo::gui::highlight::internal {

// The selectors' names, in the table's order.
inline constexpr std::size_t kSelectorCount = 29;
extern const std::array<std::string_view, kSelectorCount> kSelectorNames;

class SelectorTable {
 public:
  // The table of `names`, which are kSelectorNames or a test's stand-in for them.
  explicit SelectorTable(std::span<const std::string_view, kSelectorCount> names);
  bool usable() const { return usable_; }
  std::optional<TokenClass> classify(std::span<const textmate::Scope> stack, bool markdown) const;

  static const SelectorTable& instance();  // of kSelectorNames

 private:
  // What one scope says: a class, the end of the walk without one, or nothing (go outwards).
  enum class Verdict : std::uint8_t { Class, Stop, Next };
  Verdict judge(textmate::Scope scope, bool markdown, TokenClass& out) const;
  bool matches(std::size_t selector, textmate::Scope scope) const;

  std::array<std::optional<textmate::Scope>, kSelectorCount> selectors_{};
  bool usable_ = false;
};

}  // namespace korvo::gui::highlight::internal
