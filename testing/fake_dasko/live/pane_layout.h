// testing/fake_dasko/live/pane_layout.h — how the panes of one tab share its screen: a tree whose
// leaves are panes and whose inner nodes split their area in two, side by side or stacked, as a
// daemon's split commands build it. Pure values: placing the tree in a rectangle gives each pane
// its box, border included, which the screen composer draws and the terminals are sized by.
//   PaneLayout layout = PaneLayout::single("%1");
//   layout.split("%1", SplitAxis::Columns, "%2");   // "%1" on the left, "%2" on the right
//   auto boxes = layout.place(Box{32, 1, 128, 40});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_testing::fake_dasko::live {

// A rectangle of cells: the first column and row, then the size.
struct Box {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// Columns puts the two halves side by side ("split right"), Rows stacks them ("split down").
enum class SplitAxis { Columns, Rows };

// One pane's place on the screen: its box, border included.
struct PlacedPane {
  std::string pane;
  Box box;
  friend bool operator==(const PlacedPane&, const PlacedPane&) = default;
};

class PaneLayout {
 public:
  // A layout of one pane.
  static PaneLayout single(std::string pane);

  // Splits `pane` in two along `axis`: it keeps the first half and `new_pane` takes the second,
  // or the other way round with `new_first`. False when `pane` is not in the layout.
  bool split(std::string_view pane, SplitAxis axis, std::string new_pane, bool new_first = false);
  // Takes `pane` out; its sibling takes over the space of their split. False when it is not in
  // the layout or is the only pane (a tab without panes is closed, not emptied).
  bool remove(std::string_view pane);

  bool contains(std::string_view pane) const;
  // The panes in reading order: left before right, top before bottom.
  std::vector<std::string> panes() const;

  // Each pane's box inside `area`, in reading order. Halves are as equal as the cells allow, the
  // first taking the smaller half of an odd size; a half never shrinks below 3 x 3 (a border and
  // one cell) while its area has room, so a pane too small to show gets an empty box.
  std::vector<PlacedPane> place(Box area) const;

  // The split whose divider (the two border lines where its halves meet) holds the cell, placed
  // in `area`; the outermost split wins where dividers cross.
  struct Divider {
    std::vector<std::uint8_t> path;  // child indices from the root down to the split
    SplitAxis axis = SplitAxis::Columns;
    std::uint16_t first = 0;  // the first half's size across the divider, in cells
    std::uint16_t whole = 0;  // the split's size that way
    friend bool operator==(const Divider&, const Divider&) = default;
  };
  std::optional<Divider> divider_at(Box area, std::uint16_t column, std::uint16_t row) const;
  // Gives the first half of the split at `path` `first` of its `whole` cells from now on, at
  // least kMinBox for each half; the split keeps that share when its area changes size. False
  // when there is no split at `path`.
  bool resize_split(const std::vector<std::uint8_t>& path, int first, std::uint16_t whole);

  // {"pane": id} or {"split": "columns"|"rows", "first": ..., "second": ...} with "share" (the
  // first half's, above 0 and below 1) once a divider was moved; `from_json` reads the same
  // shape back and refuses anything else (a saved state that does not parse).
  korvo_client::Json to_json() const;
  static std::optional<PaneLayout> from_json(const korvo_client::Json& json);

  friend bool operator==(const PaneLayout&, const PaneLayout&) = default;

 private:
  // A leaf when `children` is empty; a split holds exactly two children.
  std::string pane_;
  SplitAxis axis_ = SplitAxis::Columns;
  // The first half's share of a split a person moved; equal halves until then.
  std::optional<double> share_;
  std::vector<PaneLayout> children_;
};

}  // namespace korvo_testing::fake_dasko::live
