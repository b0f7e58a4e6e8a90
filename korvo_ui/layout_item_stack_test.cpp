// korvo_ui/layout_item_stack_test.cpp — the layout engine keeps one item list for all nesting
// levels. A shrinking item's automatic minimum measures the item, and that measure lays out the
// item's own children onto the same list while the parent's loop still works on its items: the
// list may reallocate there (AddressSanitizer reported the use after free in a centred notice).
// Whether it does must not change a single size.
#include "korvo_ui/layout.h"

#include <gtest/gtest.h>

#include <array>

namespace korvo_ui::internal {
namespace {

// Appends `e` and its subtree to `frame` as nodes, linked as a window's build links them.
int add_subtree(Frame& frame, Element& e, int parent) {
  const int n = static_cast<int>(frame.nodes.size());
  Node& added = frame.nodes.emplace_back();
  added.element = &e;
  added.style = &e.style();
  added.parent = parent;
  if (parent != kNone) {
    Node& p = frame.nodes[parent];
    if (p.last_child == kNone)
      p.first_child = n;
    else
      frame.nodes[p.last_child].next_sibling = n;
    p.last_child = n;
  }
  for (Element& c : e.child_elements()) add_subtree(frame, c, n);
  return n;
}

// x, y, width and height of a node: an array, so that a failure prints the numbers.
using NodeBox = std::array<float, 4>;
NodeBox node_box(const Node& n) { return {n.x, n.y, n.w, n.h}; }

struct NestedSizes {
  NodeBox item, content;
};

// The smallest tree that grows the list under the outer loop: a column too short for its one
// item, whose automatic minimum lays out the item's child. A fresh list holds one item when
// that child is pushed. `reserved` first lays out a row of four on the same engine, which
// leaves the list room for four, so nothing moves.
NestedSizes lay_out_column_over_nested_item(bool reserved) {
  Element column = div().flex().flex_col().child(div().child(div().h(px(100))));
  Element row_of_four = div().flex().flex_row();
  for (int i = 0; i < 4; ++i) row_of_four.child(div().w(px(10)).h(px(10)));

  Frame frame;
  const int root = add_subtree(frame, column, kNone);
  const int row_root = add_subtree(frame, row_of_four, kNone);
  TextLayoutCache text;
  LayoutEngine engine(frame, text, 16);
  if (reserved) engine.lay_out(row_root, 200, 50);
  engine.lay_out(root, 200, 50);
  return {node_box(frame.nodes[root + 1]), node_box(frame.nodes[root + 2])};
}

TEST(LayoutItemStack, AListThatReallocatesUnderTheOuterLoopGivesTheSizesOfAReservedOne) {
  const NestedSizes fresh = lay_out_column_over_nested_item(false);
  const NestedSizes reserved = lay_out_column_over_nested_item(true);
  EXPECT_EQ(fresh.item, reserved.item);
  EXPECT_EQ(fresh.content, reserved.content);
  // The item does not shrink below its content: it keeps 100 px in the 50 px column.
  EXPECT_EQ(fresh.item, (NodeBox{0, 0, 200, 100}));
  EXPECT_EQ(fresh.content, (NodeBox{0, 0, 200, 100}));
}

}  // namespace
}  // namespace korvo_ui::internal
