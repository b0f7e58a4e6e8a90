// korvo_ui/demo/demo_view.cpp — the demo view's render.
#include "korvo_ui/demo/demo_view.h"

#include <chrono>
#include <string>

namespace korvo_ui::demo {
namespace {

using namespace std::chrono_literals;

// These sit at namespace scope so that the captureless style lambdas below can read them.
const Hsla kBg = rgb(0x1b1d22), kPanel = rgb(0x24272e), kPanelHover = rgb(0x2f333c),
           kBorder = rgb(0x3a3f4b), kFg = rgb(0xe6e6e6), kMuted = rgb(0x9aa0aa),
           kAccent = rgb(0x4a90d9), kGood = rgb(0x3fb950);

// The title is the first child of a column, so whatever callers chain onto the returned element
// stacks beneath it.
Element panel(std::string id, std::string title) {
  return div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .p(rem(0.75))
      .rounded(px(6))
      .bg(kPanel)
      .border_1()
      .border_color(kBorder)
      .child(div().font_bold().text_color(kMuted).text_size(px(12)).child(std::move(title)));
}

// Only the height is fixed. Each caller sets the width, by flex growth or by w(), which is what
// the flex rows are there to show.
Element swatch(const char* id, Hsla c) { return div().id(id).h(px(24)).rounded(px(4)).bg(c); }

}  // namespace

// A left press on the strip reaches Window::mouse_down, which starts a window move if no listener
// stopped the press and no draggable element lies nearer the pointer on the path.
Element DemoView::header(Context& cx) {
  (void)cx;
  return div()
      .id("demo-header")
      .flex()
      .items_center()
      .justify_between()
      .h(px(36))
      .px(px(12))
      .bg(kPanel)
      .border_b(1)
      .border_color(kBorder)
      .window_move_area()
      .child(div().font_bold().child("korvo_ui demo"))
      .child(
          div().text_color(kMuted).text_size(px(12)).child("drag this strip to move the window"));
}

Element DemoView::flex_cases() {
  return panel("demo-flex", "FLEX")
      .child(div()
                 .flex()
                 .gap(px(4))
                 .child(swatch("g1", kAccent).flex_1())
                 .child(swatch("g2", kGood).flex_1())
                 .child(swatch("g3", kMuted).flex_grow(2)))
      .child(div()
                 .flex()
                 .justify_between()
                 .child(swatch("b1", kAccent).w(px(40)))
                 .child(swatch("b2", kAccent).w(px(40)))
                 .child(swatch("b3", kAccent).w(px(40))))
      .child(div()
                 .relative()
                 .h(px(60))
                 .rounded(px(4))
                 .bg(kBg)
                 .flex()
                 .items_center()
                 .justify_center()
                 .child(div().text_color(kMuted).child("centred"))
                 .child(div().absolute().top(px(4)).right(px(4)).size(px(12)).rounded_full().bg(
                     kGood)))
      .child(div().w(px(180)).child(
          text("A long line of text that ends in an ellipsis when it does not fit").truncate()))
      .child(div().flex().child(div()
                                    .id("demo-tip")
                                    .px(px(8))
                                    .py(px(4))
                                    .rounded(px(4))
                                    .bg(kBg)
                                    .cursor_pointer()
                                    .hover([](Style& s) { s.bg(kPanelHover); })
                                    .tooltip([](Window&) {
                                      // The window shows this only after the pointer has stayed on
                                      // the target for kTooltipDelay. A press or an active drag
                                      // calls it off.
                                      return div()
                                          .px(px(8))
                                          .py(px(4))
                                          .rounded(px(4))
                                          .bg(rgb(0x000000))
                                          .text_size(px(12))
                                          .shadow(BoxShadow{rgba(0x00000080), 0, 2, 8, 0})
                                          .child("A tooltip, shown after a short rest");
                                    })
                                    .child("Hover me")));
}

// A chip carries a Chip payload and the window matches drops by payload type, so the one target
// can treat chips and outside files differently. A drop handler changes the view's fields and
// notifies the entity, and the next render writes the new count and name into the text.
Element DemoView::drag_and_drop(Context& cx) {
  // The label also forms the element id, for example "chip-alpha", so two chips with the same
  // label would share an id.
  auto chip = [](std::string label) {
    return div()
        .id("chip-" + label)
        .px(px(10))
        .py(px(6))
        .rounded(px(12))
        .bg(kAccent)
        .cursor(CursorStyle::Grab)
        .on_drag(
            Chip{label},
            [label](Window&) {
              // The preview is a separate element built by a callback that outlives this call, so
              // it holds its own copy of the label.
              return div().px(px(10)).py(px(6)).rounded(px(12)).bg(kAccent).opacity(0.8f).child(
                  label);
            })
        .child(label);
  };
  // The handlers run after this render has returned, so they capture the App pointer and the
  // entity id by value rather than the cx reference. They also capture this, so the view must
  // outlive the elements it returns.
  App* app = &cx.app();
  std::uint64_t self = cx.entity_id();
  return panel("demo-dnd", "DRAG AND DROP")
      .child(div().flex().gap(px(6)).child(chip("alpha")).child(chip("beta")).child(chip("gamma")))
      .child(div()
                 .id("demo-drop")
                 .flex()
                 .items_center()
                 .justify_center()
                 .h(px(70))
                 .rounded(px(6))
                 .border(2)
                 .border_color(kBorder)
                 .bg(kBg)
                 .drag_over<Chip>([](Style& s) { s.border_color(kGood).bg(kPanelHover); })
                 .drag_over<ExternalPaths>([](Style& s) { s.border_color(kAccent); })
                 .on_drop<Chip>([this, app, self](const Chip& c, EventContext&) {
                   ++drops_;
                   // The label is copied because the payload is only lent to the handler; the
                   // window drops its hold on it once the drag ends.
                   last_drop_ = c.label;
                   app->notify_entity(self);
                 })
                 .on_drop<ExternalPaths>([this, app, self](const ExternalPaths& p, EventContext&) {
                   // One drop counts once however many paths it holds: three files add 1 to drops_
                   // and show "3 file(s)".
                   ++drops_;
                   last_drop_ = std::to_string(p.paths.size()) + " file(s)";
                   app->notify_entity(self);
                 })
                 .child(div().text_color(kMuted).child("Drop here · " + std::to_string(drops_) +
                                                       " drops · last: " + last_drop_)));
}

// min_h_0 lets the panel become shorter than its content. Without it the flex minimum size could
// push the panel past the window instead of leaving the list to scroll inside. The scroll position
// lives in rows_, so it survives the rebuilding of these elements.
Element DemoView::row_list() {
  return panel("demo-list-panel", "10,000 ROWS")
      .flex_1()
      .min_h_0()
      .child(list(rows_,
                  [](std::size_t i, Window&) {
                    // A row depends on its index alone, so one that scrolls away and is built
                    // again looks the same. Rows 0, 3, 6 and so on get the kGood dot, the others
                    // kAccent.
                    return div()
                        .id("row-" + std::to_string(i))
                        .flex()
                        .items_center()
                        .gap(px(8))
                        .px(px(8))
                        .h(px(24))
                        .rounded(px(4))
                        .hover([](Style& s) { s.bg(kPanelHover); })
                        .child(div().size(px(8)).rounded_full().bg(i % 3 ? kAccent : kGood))
                        .child(div().flex_1().min_w_0().child(
                            text("Row " + std::to_string(i) +
                                 " — a virtual list row built only when near view")
                                .truncate()))
                        .child(div().text_color(kMuted).child(std::to_string(i)));
                  })
                 .id("demo-list")
                 .flex_1());
}

// The whole tree is rebuilt from the view's fields on each call, so handlers never edit elements:
// they change a field and call notify_entity.
Element DemoView::render(Window& window, Context& cx) {
  (void)window;
  App* app = &cx.app();
  std::uint64_t self = cx.entity_id();
  // The button is a named local so the menu can be attached to it when open. It is moved into the
  // tree at the end and must not be used after that.
  Element menu_button = div()
                            .id("demo-menu-button")
                            .px(px(10))
                            .py(px(6))
                            .rounded(px(4))
                            .bg(kAccent)
                            .cursor_pointer()
                            .active([](Style& s) { s.opacity(0.8f); })
                            .on_click([this, app, self](const ClickEvent&, EventContext&) {
                              menu_open_ = !menu_open_;
                              // Opening the menu always passes through here, so the animation key
                              // built from this number differs from one opening to the next.
                              ++menu_generation_;
                              app->notify_entity(self);
                            })
                            .child(menu_open_ ? "Close menu" : "Open menu");
  // While the menu is closed its elements do not exist, and neither does its listener for presses
  // outside.
  if (menu_open_) {
    Element menu = div()
                       .id("demo-menu")
                       .flex()
                       .flex_col()
                       .w(px(180))
                       .p(px(4))
                       .rounded(px(6))
                       .bg(kPanel)
                       .border_1()
                       .border_color(kBorder)
                       .shadow(BoxShadow{rgba(0x00000099), 0, 4, 12, 0})
                       .on_mouse_down_out([this, app, self](const MouseDownEvent&, EventContext&) {
                         menu_open_ = false;
                         app->notify_entity(self);
                       })
                       .with_animation("menu-in-" + std::to_string(menu_generation_),
                                       Animation{140ms, ease_out_quad},
                                       [](Element e, float t) { return std::move(e).opacity(t); });
    for (const char* item : {"Scroll to row 5,000", "Scroll to top", "Close"}) {
      // The handler outlives the loop, so it owns a std::string copy. It also picks its action by
      // comparing this text, so a renamed item needs the matching comparison renamed too. "Close"
      // matches neither comparison and just shuts the menu.
      std::string label = item;
      menu.child(div()
                     .px(px(8))
                     .py(px(6))
                     .rounded(px(4))
                     .hover([](Style& s) { s.bg(kPanelHover); })
                     .on_click([this, app, self, label](const ClickEvent&, EventContext& ecx) {
                       // Items count from 0, so this brings up the row labelled "Row 5000".
                       if (label == "Scroll to row 5,000") rows_.scroll_to_item(5000);
                       if (label == "Scroll to top") rows_.scroll_to_item(0);
                       menu_open_ = false;
                       // The menu is a child of the button, so the click would otherwise bubble on
                       // to the button's own handler, which would flip menu_open_ straight back to
                       // true.
                       ecx.stop_propagation();
                       app->notify_entity(self);
                     })
                     .child(label));
    }
    // Deferring the menu puts it in an overlay layer that is hit-tested before the main tree,
    // though it stays the button's child for event paths. The top margin of 34 moves it down from
    // its anchor.
    menu_button.child(deferred(anchored().child(div().mt(px(34)).child(std::move(menu)))));
  }
  // The left column is 320 wide and may not shrink, so a narrower window takes its width from the
  // list. min_w_0 on the list's column allows that, and the row texts are then truncated.
  return div()
      .id("demo-root")
      .flex()
      .flex_col()
      .size_full()
      .bg(kBg)
      .text_color(kFg)
      .text_size(px(14))
      .child(header(cx))
      .child(div()
                 .flex()
                 .flex_1()
                 .min_h_0()
                 .gap(rem(0.75))
                 .p(rem(0.75))
                 .child(div()
                            .flex()
                            .flex_col()
                            .gap(rem(0.75))
                            .w(px(320))
                            .flex_shrink_0()
                            .child(flex_cases())
                            .child(drag_and_drop(cx))
                            .child(div().flex().child(std::move(menu_button))))
                 .child(div().flex().flex_col().flex_1().min_w_0().child(row_list())));
}

}  // namespace korvo_ui::demo
