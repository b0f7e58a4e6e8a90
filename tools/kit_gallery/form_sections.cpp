// tools/kit_gallery/form_sections.cpp — the gallery's sections of the tabs, the slider, the
// segmented control and the checkbox, the field frames with the titled card, and the tree rows.
#include <algorithm>

#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/labelled_field.h"
#include "korvo/gui/style/section_card.h"
#include "korvo/gui/style/segmented.h"
#include "korvo/gui/style/slider.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/style/tree_rows.h"
#include "tools/kit_gallery/sections.h"

namespace korvo::tools::kit_gallery {
namespace {

using namespace gui::style;
using korvo_ui::px;
using korvo_ui::rem;

// The stack that the sections below start from. Each call returns a new element for the caller to
// chain children onto. `forms_section` uses it as well, so the gap between two groups equals the
// gap between two demos of a group.
korvo_ui::Element column() { return korvo_ui::div().flex().flex_col().gap(rem(0.75)); }

// The glide target is a function-local static because the page is built again on each render: made
// on the first call, it then carries what the selected tab reported from one build to the next. A
// target made anew each time would lose that.
korvo_ui::Element tabs_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float u = cx.appearance.ui_font_size;
  // The strip's highlight reads what the selected tab reports; the gallery keeps one strip.
  static const GlideTarget glide = make_glide_target();
  const char* labels[] = {"Changes", "History", "Files"};
  // `relative()` makes the strip the box that the highlight is positioned in. The highlight is
  // added before the tabs so that they are painted over it, and it is given the same `glide` as
  // they are, which is how it learns where the selected tab lies.
  korvo_ui::Element strip = korvo_ui::div().relative().flex().gap(px(2)).child(glide_highlight(
      "pg-strip-glide", t.panel_fg.with_alpha_scaled(0.08f), glide, 0, t.border, 4, false));
  // The bound must match the number of entries in `labels`. The first tab is the selected one, and
  // the font size is kept from falling under 8, so `--ui-size 5` still gives tabs of size 8.
  for (int i = 0; i < 3; ++i) {
    strip.child(
        strip_tab(tab_id("pg-strip-tab", i), labels[i], i == 0, glide, t, std::max(u, 8.0f)));
  }
  // The toggle's flags are on and then enabled, as the caption's order shows: (true, true),
  // (false, true), (false, false). The frame leaves the icon's colour to its caller, so the "on"
  // icon is given `panel_fg` and the two others `muted`.
  return column()
      .child(demo(cx, "tab_item · selected, not selected · tab_disabled",
                  demo_row(tab_item("pg-tab-0", "Overview", true, t, u),
                           tab_item("pg-tab-1", "Changes", false, t, u),
                           tab_disabled("pg-tab-disabled", "History", t, u))))
      .child(demo(cx, "strip_tab", std::move(strip)))
      .child(demo(cx, "icon_toggle_frame · on, off, off and disabled",
                  demo_row(icon_toggle_frame("pg-strip-icon-on", true, true, t)
                               .child(icon("globe").size(px(14)).text_color(to_hsla(t.panel_fg))),
                           icon_toggle_frame("pg-strip-icon", false, true, t)
                               .child(icon("globe").size(px(14)).text_color(to_hsla(t.muted))),
                           icon_toggle_frame("pg-strip-icon-off", false, false, t)
                               .child(icon("globe").size(px(14)).text_color(to_hsla(t.muted))))));
}

korvo_ui::Element slider_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  // Puts each slider in a box of 220 px, so the three have equal tracks and their positions can be
  // compared. Capturing by reference is enough, as the lambda is called before this function
  // returns.
  auto slider_at = [&](std::string id, float v) {
    return korvo_ui::div().w(px(220)).child(slider_element(std::move(id), v, t, nullptr));
  };
  // Shows both ends and a point between them, since the ends are where a knob or a fill could
  // overrun its track. The values are literals, so each new build of the page shows the same three
  // positions.
  return column()
      .child(demo(cx, "slider · 0", slider_at("pg-slider-0", 0)))
      .child(demo(cx, "slider · 0.4", slider_at("pg-slider", 0.4f)))
      .child(demo(cx, "slider · 1", slider_at("pg-slider-1", 1)));
}

korvo_ui::Element choices_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float u = cx.appearance.ui_font_size;
  // A segment's flags are selected and then enabled: "View" is (false, true), "Control" (true,
  // true) and "Operate" (false, false). The segments are children of one track, which draws the
  // shared frame around them.
  return column()
      .child(demo(cx, "segment_track · enabled, selected, disabled",
                  demo_row(segment_track(t)
                               .child(segment("pg-seg-view", "View", false, true, t, u))
                               .child(segment("pg-seg-control", "Control", true, true, t, u))
                               .child(segment("pg-seg-operate", "Operate", false, false, t, u)))))
      .child(demo(cx, "checkbox · unchecked, checked",
                  demo_row(checkbox("pg-checkbox", false, "Checkbox", t, u),
                           checkbox("pg-checkbox-on", true, "Checked", t, u))));
}

korvo_ui::Element fields_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float u = cx.appearance.ui_font_size;
  // Captions are two sizes smaller than the text but never under 8: 13 gives 11, 10 gives 8, and 9
  // also gives 8 instead of 7.
  const float caption = std::max(u - 2, 8.0f);
  StandInInput host("relay.example.net"), query("needle"), prompt("First line of the prompt");
  // The two framed fields share `host` and differ in id and focus flag, so any difference seen
  // between them comes from focus. Each field sits in a box of fixed width, because the builders
  // are given no width and `demo_row` does not wrap. In the card, the method `.px(...)` sets
  // horizontal padding, while the free function `px(...)` makes a pixel length.
  return column()
      .child(demo(cx, "framed_field · unfocused, focused",
                  demo_row(korvo_ui::div().w(px(180)).child(
                               framed_field("pg-input-host", "Host", false, t, host, 28, caption)),
                           korvo_ui::div().w(px(180)).child(framed_field(
                               "pg-input-host-focused", "Host", true, t, host, 28, caption)))))
      .child(demo(cx, "search_field",
                  korvo_ui::div().w(px(220)).child(
                      search_field("pg-input-search", false, t, query, 26, 14))))
      .child(demo(cx, "labelled_text_area",
                  korvo_ui::div().w(px(260)).child(labelled_text_area(
                      "pg-input-area", "Prompt", false, t, prompt, 64, caption))))
      .child(demo(cx, "titled_card",
                  korvo_ui::div().flex().flex_col().w(px(300)).child(
                      titled_card(t, "NOTIFICATIONS", caption)
                          .child(korvo_ui::div()
                                     .px(rem(0.75))
                                     .text_size(px(u))
                                     .text_color(to_hsla(t.fg))
                                     .child("Section content")))));
}

korvo_ui::Element tree_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  // The number is the nesting depth. The last value is true for an open folder, false for a closed
  // one and `std::nullopt` for a leaf, which can be neither.
  TreeItem crates{TreeBadge::none(), "crates", 0, true};
  TreeItem client{TreeBadge::dot(t.accent), "client", 1, false};
  TreeItem gui{TreeBadge::none(), "gui", 1, true};
  TreeItem main{TreeBadge::letter("M", t.ok), "main.rs", 2, std::nullopt};
  // The braces above leave `selected` at its default, so the one selected row sets it separately.
  main.selected = true;
  TreeItem added{TreeBadge::letter("A", t.accent), "new_file.rs", 2, std::nullopt};
  TreeItem readme{TreeBadge::none(), "README.md", 0, std::nullopt};
  // The rows hold no link to a parent; their order and depth alone make the tree, so they must be
  // listed as an open tree reads from top to bottom. "client" is closed and is followed by its
  // sibling "gui", also at depth 1; "gui" is open and is followed by its two files at depth 2.
  return demo(cx, "tree_item · folders, leaves, badges, selected",
              korvo_ui::div()
                  .flex()
                  .flex_col()
                  .w(px(260))
                  .child(tree_item("pg-tree-crates", crates, t, cx.appearance))
                  .child(tree_item("pg-tree-client", client, t, cx.appearance))
                  .child(tree_item("pg-tree-gui", gui, t, cx.appearance))
                  .child(tree_item("pg-tree-main", main, t, cx.appearance))
                  .child(tree_item("pg-tree-new", added, t, cx.appearance))
                  .child(tree_item("pg-tree-readme", readme, t, cx.appearance)));
}

}  // namespace

// The one function here with external linkage; the five groups above can be reached only through
// it. Its signature is that of `Section::build`, so all five can stand in the page as a single
// section.
korvo_ui::Element forms_section(const GalleryContext& cx) {
  return column()
      .child(tabs_section(cx))
      .child(slider_section(cx))
      .child(choices_section(cx))
      .child(fields_section(cx))
      .child(tree_section(cx));
}

}  // namespace korvo::tools::kit_gallery
