// testing/fake_dasko/live/pane_layout.cpp — splitting, removing and placing the panes of a tab.
#include "testing/fake_dasko/live/pane_layout.h"

#include <algorithm>
#include <utility>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// The smallest box that still shows a cell: a border on each side and one cell inside.
constexpr std::uint16_t kMinBox = 3;

// Where a size splits: the first half takes the smaller part of an odd size, and neither half
// goes below kMinBox while the whole has room for two.
std::uint16_t first_half(std::uint16_t size) {
  if (size < 2 * kMinBox) return size / 2;
  return std::clamp<std::uint16_t>(size / 2, kMinBox, size - kMinBox);
}

}  // namespace

PaneLayout PaneLayout::single(std::string pane) {
  PaneLayout layout;
  layout.pane_ = std::move(pane);
  return layout;
}

bool PaneLayout::split(std::string_view pane, SplitAxis axis, std::string new_pane,
                       bool new_first) {
  if (children_.empty()) {
    if (pane_ != pane) return false;
    children_.push_back(single(std::move(pane_)));
    children_.push_back(single(std::move(new_pane)));
    if (new_first) std::swap(children_[0], children_[1]);
    pane_.clear();
    axis_ = axis;
    return true;
  }
  for (auto& child : children_) {
    if (child.contains(pane)) return child.split(pane, axis, std::move(new_pane), new_first);
  }
  return false;
}

bool PaneLayout::remove(std::string_view pane) {
  if (children_.empty()) return false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    PaneLayout& child = children_[i];
    if (child.children_.empty() && child.pane_ == pane) {
      // The sibling takes this node's place; moving it out first keeps it alive.
      PaneLayout sibling = std::move(children_[1 - i]);
      *this = std::move(sibling);
      return true;
    }
    if (child.contains(pane)) return child.remove(pane);
  }
  return false;
}

bool PaneLayout::contains(std::string_view pane) const {
  if (children_.empty()) return pane_ == pane;
  return std::ranges::any_of(children_, [&](const PaneLayout& c) { return c.contains(pane); });
}

std::vector<std::string> PaneLayout::panes() const {
  if (children_.empty()) return {pane_};
  std::vector<std::string> out;
  for (const auto& child : children_) {
    auto more = child.panes();
    out.insert(out.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
  }
  return out;
}

std::vector<PlacedPane> PaneLayout::place(Box area) const {
  if (children_.empty()) return {PlacedPane{pane_, area}};
  Box first = area;
  Box second = area;
  if (axis_ == SplitAxis::Columns) {
    first.width = first_half(area.width);
    second.x = static_cast<std::uint16_t>(area.x + first.width);
    second.width = static_cast<std::uint16_t>(area.width - first.width);
  } else {
    first.height = first_half(area.height);
    second.y = static_cast<std::uint16_t>(area.y + first.height);
    second.height = static_cast<std::uint16_t>(area.height - first.height);
  }
  auto out = children_[0].place(first);
  auto rest = children_[1].place(second);
  out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return out;
}

Json PaneLayout::to_json() const {
  if (children_.empty()) return json_object({{"pane", pane_}});
  return json_object({{"split", axis_ == SplitAxis::Columns ? "columns" : "rows"},
                      {"first", children_[0].to_json()},
                      {"second", children_[1].to_json()}});
}

std::optional<PaneLayout> PaneLayout::from_json(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  if (auto pane = json.find("pane"); pane != json.end()) {
    if (!pane->is_string() || pane->get_ref<const std::string&>().empty() || json.size() != 1) {
      return std::nullopt;
    }
    return single(pane->get<std::string>());
  }
  const auto split = json.find("split");
  const auto first = json.find("first");
  const auto second = json.find("second");
  if (split == json.end() || first == json.end() || second == json.end() || json.size() != 3 ||
      !split->is_string()) {
    return std::nullopt;
  }
  const std::string& axis = split->get_ref<const std::string&>();
  if (axis != "columns" && axis != "rows") return std::nullopt;
  auto a = from_json(*first);
  auto b = from_json(*second);
  if (!a || !b) return std::nullopt;
  PaneLayout layout;
  layout.axis_ = axis == "columns" ? SplitAxis::Columns : SplitAxis::Rows;
  layout.children_.push_back(std::move(*a));
  layout.children_.push_back(std::move(*b));
  return layout;
}

}  // namespace korvo_testing::fake_dasko::live
