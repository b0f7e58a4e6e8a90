// The last sections: the text styles against the theme and the font settings, the segmented
// control in its three segment states, the titled section card and the icon gallery.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/section_card.h"
#include "korvo/gui/style/segmented.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::to_hsla;

// One fixed width for the tiles makes the wrapped lines form columns, however long the labels are.
constexpr float kIconTileWidth = 84;
constexpr float kGalleryIconSize = 18;
constexpr float kCardBleed = 12;  // the section card reaches this far past the column

// A name serves as lookup key, visible label and id suffix at once. The array length must be
// changed together with the list: with a larger length the remaining names would be empty and
// would still get tiles.
constexpr std::array<std::string_view, 25> kGalleryIcons = {
    "arrow-up",      "chevron-down",      "chevron-right", "circle",   "clock",
    "cloud",         "corner-down-right", "cpu",           "external-link", "forward",
    "ethernet-port", "folder",            "folder-git",    "activity", "gauge",
    "house",         "layout-panel-left", "list-checks",   "monitor",  "panel-left",
    "plus",          "server",            "settings",      "workflow", "x"};
// The label is shown and used in the ids, while the agent string is the key given to brand_mark;
// the two are spelled differently, as in "agent: claude" and "Claude Code".
struct AgentTile {
  const char* label;
  const char* agent;
};
constexpr std::array<AgentTile, 5> kAgentTiles = {{{"agent: claude", "Claude Code"},
                                                   {"agent: codex", "codex"},
                                                   {"agent: gemini", "gemini"},
                                                   {"agent: pi", "pi"},
                                                   {"agent: cursor", "cursor"}}};

// Returns the element by value, so a caller can go on styling it: the headline adds its weight and
// the monospace line its font family.
Element sample(std::string id, std::string s, float size, style::Rgba color) {
  return div()
      .id(std::move(id))
      .text_size(px(size))
      .text_color(to_hsla(color))
      .child(text(std::move(s)));
}

// The icon gets its colour through text_color, in the same muted tone as the label below it. The
// label is four steps smaller than the interface font.
Element icon_tile(const UiPlaygroundView& v, std::string label, style::SvgDocument svg) {
  // Built while the label is still whole, since the last line of the chain moves both strings
  // away. The tile's id also reads the label, but earlier in the chain.
  std::string label_id = "pg-icon-label-" + label;
  return div()
      .id("pg-icon-tile-" + label)
      .flex()
      .flex_col()
      .items_center()
      .gap(px(4))
      .w(px(kIconTileWidth))
      .child(style::svg_element(std::move(svg))
                 .size(px(kGalleryIconSize))
                 .text_color(to_hsla(v.theme.muted)))
      .child(sample(std::move(label_id), std::move(label), ui_size(v, -4), v.theme.muted));
}

}  // namespace

// The sizes are steps from the interface font size. At 13 the headline is 22, the title 15, the
// body 13 and the section label 11; at 9 the label would be 7 and is held at 8. The monospace
// sample bypasses these steps and takes the terminal settings directly.
Element typography_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  return div()
      .flex()
      .flex_col()
      .gap(px(4))
      .child(sample("pg-type-headline", "Headline text", ui_size(v, 9), t.fg).font_weight(700))
      .child(style::section_title(t, "Title text", ui_size(v, 2)).id("pg-type-title"))
      .child(style::muted_label(t, "SECTION LABEL", ui_size(v, -2)).id("pg-type-label"))
      .child(sample("pg-type-body", "Body panel text", ui_size(v, 0), t.panel_fg))
      .child(sample("pg-type-muted", "Muted secondary text", ui_size(v, -1), t.muted))
      .child(sample("pg-type-branch", "branch-name", ui_size(v, -1), t.branch))
      // The terminal's own family and size, as set: no floor of 8 px.
      .child(sample("pg-type-mono", "monospace 0123456789", v.current.terminal_font_size, t.fg)
                 .font_family(v.current.terminal_font));
}

// The two flags after a label make the three states: false and true for a plain segment, true and
// true for the chosen one, false and false for the disabled one. They are fixed values, so the
// control keeps this look.
Element segmented_content(const UiPlaygroundView& v) {
  const float size = ui_size(v, -1);
  return style::segment_track(v.theme)
      .child(style::segment("pg-seg-view", "View", false, true, v.theme, size))
      .child(style::segment("pg-seg-control", "Control", true, true, v.theme, size))
      .child(style::segment("pg-seg-operate", "Operate", false, false, v.theme, size));
}

// The negative margins make the card 24 wider than the column. The inner padding of 12 then brings
// the text back to the column's edge, the border aside. In the page's table this section is Bare,
// so no demo card surrounds it.
Element section_card_content(const UiPlaygroundView& v) {
  return div()
      .id("pg-section-card-bleed")
      .ml(px(-kCardBleed))
      .mr(px(-kCardBleed))
      // The kit's own side margins would cancel the bleed.
      .child(style::titled_card(v.theme, "NOTIFICATIONS", ui_size(v, -2))
                 .id("pg-section-card")
                 .mx(px(0))
                 .gap(px(8))
                 .child(div()
                            .px(px(12))
                            .text_size(px(ui_size(v, -1)))
                            .text_color(to_hsla(v.theme.muted))
                            .child(text("A page section: panel-dim fill inside a theme border."))));
}

// Makes 31 tiles: the 25 icons, then the five agent marks, then the bot.
Element icons_content(const UiPlaygroundView& v) {
  Element row = div().id("pg-icons").flex().flex_wrap().gap(px(12));
  for (std::string_view name : kGalleryIcons) {
    // The label needs a string of its own because icon_tile moves from it; the lookup uses the
    // name as it is.
    row.child(icon_tile(v, std::string(name), style::icon_bytes(name)));
  }
  for (const AgentTile& a : kAgentTiles) row.child(icon_tile(v, a.label, style::brand_mark(a.agent)));
  // This label looks like an agent's, but its picture comes from the icon set and not from
  // brand_mark, so it stands outside the table.
  row.child(icon_tile(v, "agent: bot", style::icon_bytes("bot")));
  return row;
}

}  // namespace korvo::gui::ui_playground
