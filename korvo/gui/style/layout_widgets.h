// korvo/gui/style/layout_widgets.h — the small stateless builders every page uses for its
// structure: titles and captions, a status dot, the L-shaped guide line, table cells, outline tags
// and branch labels, section cards and bordered boxes, the empty-state block, a clip that reveals
// part of its content, and the layer of curved connectors with arrowheads.
//   row.child(muted_label(theme, "Running", size)).child(branch_label(theme, "main", size));
// Each builder takes the theme by value or reference and returns one element; none keeps state or
// handles events. G is the corner-radius setting (corner_radius()).
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// `text` at `size`, weight 700, in `fg`.
korvo_ui::Element section_title(const Theme& theme, std::string text, float size);
// The same in `muted`: the small bold caption over groups and columns.
korvo_ui::Element muted_label(const Theme& theme, std::string text, float size);
// The same as section_title: the value lines of detail panels.
korvo_ui::Element key_value_row(const Theme& theme, std::string text, float size);

// The header strip of a page's side pane: a row max(f + 27, 8) high that does not shrink, 1 rem
// side padding, a 1 px bottom border in `border`, holding `title` as a muted label at
// max(f − 2, 8) at the start and `end` (the pane's Close button) at the end.
korvo_ui::Element side_pane_header(const Theme& theme, float ui_size, std::string title,
                                   korvo_ui::Element end);

// A square box of side max(size, 8), not shrinking, centring an 8 × 8 round dot of `color`.
korvo_ui::Element status_dot(Rgba color, float size);

// A row with 1 px bottom and left borders in `border`: the guide that joins nested rows to their
// parent. The caller sizes it.
korvo_ui::Element divider_line(const Theme& theme);

// One cell of a data table, items centred, 0.5 rem side padding, no content of its own. A fixed
// cell is width − 13 + the interface font size wide (at least 8), so columns grow with the font;
// a flexible one shares the free space from a zero basis. Every cell but the last has a 1 px right
// border in `border`.
korvo_ui::Element table_cell(const Appearance& appearance, const Theme& theme, bool fixed,
                             float width, bool last);
// A table's header row `id`: max(f + 13, 8) px tall on `panel_dim`, with a 1 px bottom border in
// `border` (f the interface font size); its cells are table_cells holding table_header_titles.
korvo_ui::Element table_header_row(std::string id, const Theme& theme, float ui_size);
// A detail pane's row: `label` in a column max(f + 59, 8) px wide at max(f − 1, 8) px in `muted`,
// then `value` filling the rest at `value_size` in `panel_fg`; 0.75 rem apart, at least
// max(f + 9, 8) px tall, both from the top.
korvo_ui::Element detail_row(const Theme& theme, float ui_size, std::string label,
                             korvo_ui::Element value, float value_size);
// A column's title in its header cell: bold, max(f − 2, 8) px, `muted`, cut where it does not fit.
korvo_ui::Element table_header_title(std::string title, const Theme& theme, float ui_size);

// A small capsule holding `content`: height 1.7 × size, 6 px side padding, radius 2G/3, 1 px
// `border`, text at `size` in `muted`. It does not shrink; give it a max width to cut its content.
korvo_ui::Element outline_tag(korvo_ui::Element content, const Theme& theme, float size);
korvo_ui::Element outline_tag(std::string label, const Theme& theme, float size);
// The same capsule with its border and text in `color` (a state to stand out: "Archived").
korvo_ui::Element tinted_tag(std::string label, Rgba color, const Theme& theme, float size);

// An outline tag holding the "git-branch" icon (size × size, never shrinking) and the branch name
// on one line, cut with "…" when it does not fit.
korvo_ui::Element branch_label(const Theme& theme, std::string name, float size);
inline korvo_ui::Element branch_label_small(const Theme& theme, std::string name, float size) {
  return branch_label(theme, std::move(name), size);
}

// A column on `panel_dim` with 0.75 rem side margins and vertical padding, radius G, 1 px border.
korvo_ui::Element section_card(const Theme& theme);

// A titled section of an insight page (the statistics, the process monitor): a column with a 1 px
// `border`, radius G, 0.75 rem padding and gap, `title` as a muted label at max(f − 2, 8) above
// `children` (f the interface font size). The page sizes it.
korvo_ui::Element insight_section(const Theme& theme, float ui_size, std::string title,
                                  std::vector<korvo_ui::Element> children);

// A row, items centred, radius G, 1 px `border`; with `hover`, a hover fill from transparent to
// that colour (corner class 2).
korvo_ui::Element bordered_box(const Theme& theme, std::optional<Rgba> hover);

// What a page shows where it has nothing to list: `icon`, `title` at the heading size (the second
// size) and `text` at the body size in `muted`, centred, the text at most 30 body sizes wide.
korvo_ui::Element empty_state_titled(const Theme& theme, const TextScale& sizes,
                                     korvo_ui::Element icon, std::string title, std::string text);

// Shows `amount` units of `content` (amount × unit wide, clipped); the content is laid out
// max(amount, 1) units wide, so an amount below 1 shows only that fraction of it. A negative
// amount shows nothing.
korvo_ui::Element clip_reveal(korvo_ui::Element content, float amount, float unit);

// One curved connector of a connector layer, in the layer's coordinates.
struct Connector {
  korvo_ui::Hsla color;
  QPointF start, end;
  bool leaves_right = true;    // the curve leaves the start towards the right
  bool arrives_right = false;  // the curve arrives from the right (the head points left)
  bool dashed = false;
};

// The shape of a connector at line width w: the arrow length is L = max(w / 1.5, 1) × 7, the head's
// half base 0.55 L; the cubic runs from the start to the centre of the head's base with control
// points u = max(|Δx| / 2, 36) beyond each end on its side.
struct ConnectorShape {
  QPointF start, control1, control2, base;  // the curve
  QPointF tip, base_upper, base_lower;      // the arrowhead
};
ConnectorShape connector_shape(const Connector& c, float line_width);
// Where a connector's shape can paint, its stroke included (the layer skips it outside the clip).
QRectF connector_reach(const ConnectorShape& s, float line_width);

// A canvas covering its parent (absolute at 0, 0, 100 % × 100 %) that strokes each connector in
// list order (4 px dashes and gaps when dashed) and fills its arrowhead. It paints from the
// connectors alone (its paint key), and skips those outside the painted area.
korvo_ui::Element connector_layer(std::vector<Connector> connectors, float line_width);

}  // namespace korvo::gui::style
