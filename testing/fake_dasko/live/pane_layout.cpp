// testing/fake_dasko/live/pane_layout.cpp — splitting, removing and placing the panes of a tab.
#include "testing/fake_dasko/live/pane_layout.h"

#include <algorithm>
#include <cmath>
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
std::uint16_t first_half(std::uint16_t size, std::optional<double> share) {
  // Under six there is no room for two boxes of three, so the size is simply halved and the share
  // ignored: 5 gives 2 and 3.
  if (size < 2 * kMinBox) return size / 2;
  // A share of 0.25 of 80 gives 20, while 0.01 of 80 rounds to 1 and is raised to 3. Without a
  // share, 7 gives 3 and 4.
  const long wanted = share ? std::lround(size * *share) : size / 2;
  return static_cast<std::uint16_t>(std::clamp<long>(wanted, kMinBox, size - kMinBox));
}

// The two halves of a split of `area` along `axis`.
std::pair<Box, Box> halves(Box area, SplitAxis axis, std::optional<double> share) {
  Box first = area;
  Box second = area;
  if (axis == SplitAxis::Columns) {
    first.width = first_half(area.width, share);
    second.x = static_cast<std::uint16_t>(area.x + first.width);
    // The second half takes all that is left, so the two cover the area without a gap: a width of
    // 81 gives 40 and 41.
    second.width = static_cast<std::uint16_t>(area.width - first.width);
  } else {
    first.height = first_half(area.height, share);
    second.y = static_cast<std::uint16_t>(area.y + first.height);
    second.height = static_cast<std::uint16_t>(area.height - first.height);
  }
  return {first, second};
}

bool holds(Box box, std::uint16_t column, std::uint16_t row) {
  // The far edges are left out, so two boxes side by side never both hold the same cell.
  return column >= box.x && column < box.x + box.width && row >= box.y && row < box.y + box.height;
}

}  // namespace

// A node is either a pane, with pane_ set and no children, or a split, with exactly two children
// and pane_ empty. The other methods tell the two apart by children_ alone.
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
    // The old pane is put first and the new one second; the swap serves callers who want the new
    // one to the left or above.
    if (new_first) std::swap(children_[0], children_[1]);
    pane_.clear();
    axis_ = axis;
    return true;
  }
  for (auto& child : children_) {
    // new_pane is moved at most once, since the loop returns from the first child that contains
    // the pane.
    if (child.contains(pane)) return child.split(pane, axis, std::move(new_pane), new_first);
  }
  return false;
}

bool PaneLayout::remove(std::string_view pane) {
  // A layout cannot lose its only pane; the false tells the caller that the whole tab has to go.
  if (children_.empty()) return false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    PaneLayout& child = children_[i];
    // Taking %2 out of columns(%1, rows(%2, %3)) descends into the second child, where %3 replaces
    // the rows split, leaving columns(%1, %3). A sibling that is itself a split keeps its own axis
    // and share.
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
  // The ids come out depth first, the first child's before the second's, which is also the order
  // of place().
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
  const auto [first, second] = halves(area, axis_, share_);
  auto out = children_[0].place(first);
  auto rest = children_[1].place(second);
  out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return out;
}

std::optional<PaneLayout::Divider> PaneLayout::divider_at(Box area, std::uint16_t column,
                                                          std::uint16_t row) const {
  if (children_.empty() || !holds(area, column, row)) return std::nullopt;
  const auto [first, second] = halves(area, axis_, share_);
  const bool columns = axis_ == SplitAxis::Columns;
  const int at = columns ? column : row;
  // The halves touch, so a divider is two cells thick: the last of the first half and the first of
  // the second. In an area 80 wide from column 0, split evenly, these are columns 39 and 40.
  const int last_of_first = columns ? first.x + first.width - 1 : first.y + first.height - 1;
  if (at == last_of_first || at == last_of_first + 1) {
    return Divider{
        {}, axis_, columns ? first.width : first.height, columns ? area.width : area.height};
  }
  // The point is known to lie in the area, so if the first half does not hold it, the second does.
  const std::uint8_t child = holds(first, column, row) ? 0 : 1;
  auto inner = children_[child].divider_at(child == 0 ? first : second, column, row);
  // Each level puts its own step in front on the way back, so the path reads from the root down,
  // as resize_split follows it.
  if (inner) inner->path.insert(inner->path.begin(), child);
  return inner;
}

bool PaneLayout::resize_split(const std::vector<std::uint8_t>& path, int first,
                              std::uint16_t whole) {
  PaneLayout* node = this;
  for (const std::uint8_t child : path) {
    // A path may no longer fit the layout, for instance after a pane has closed, so each step is
    // checked before it is used as an index.
    if (node->children_.empty() || child > 1) return false;
    node = &node->children_[child];
  }
  if (node->children_.empty() || whole < 2 * kMinBox) return false;
  const int kept = std::clamp<int>(first, kMinBox, whole - kMinBox);
  // Kept as a share and not in cells, so the split scales with the tab: 20 of 80 is 0.25, which
  // gives 30 when the area grows to 120.
  node->share_ = static_cast<double>(kept) / whole;
  return true;
}

Json PaneLayout::to_json() const {
  if (children_.empty()) return json_object({{"pane", pane_}});
  Json out = json_object({{"split", axis_ == SplitAxis::Columns ? "columns" : "rows"},
                          {"first", children_[0].to_json()},
                          {"second", children_[1].to_json()}});
  // Written only when one was set, so an even split has three members and a resized one four;
  // from_json counts on this.
  if (share_) set_member(out, {"share", *share_});
  return out;
}

std::optional<PaneLayout> PaneLayout::from_json(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  if (auto pane = json.find("pane"); pane != json.end()) {
    // A pane stands alone in its object: any further member makes the layout unreadable, and so
    // does an empty id.
    if (!pane->is_string() || pane->get_ref<const std::string&>().empty() || json.size() != 1) {
      return std::nullopt;
    }
    return single(pane->get<std::string>());
  }
  const auto split = json.find("split");
  const auto first = json.find("first");
  const auto second = json.find("second");
  const auto share = json.find("share");
  const bool share_ok = share == json.end() || (share->is_number() && share->get<double>() > 0 &&
                                                share->get<double>() < 1);
  // The exact member count refuses names this reader does not know. The type check on split has to
  // pass before the string is taken from it below.
  if (split == json.end() || first == json.end() || second == json.end() || !share_ok ||
      json.size() != (share == json.end() ? 3u : 4u) || !split->is_string()) {
    return std::nullopt;
  }
  const std::string& axis = split->get_ref<const std::string&>();
  if (axis != "columns" && axis != "rows") return std::nullopt;
  auto a = from_json(*first);
  auto b = from_json(*second);
  // One unreadable node anywhere below refuses the whole layout, so no half-read tree comes out.
  if (!a || !b) return std::nullopt;
  PaneLayout layout;
  layout.axis_ = axis == "columns" ? SplitAxis::Columns : SplitAxis::Rows;
  if (share != json.end()) layout.share_ = share->get<double>();
  layout.children_.push_back(std::move(*a));
  layout.children_.push_back(std::move(*b));
  return layout;
}

}  // namespace korvo_testing::fake_dasko::live
