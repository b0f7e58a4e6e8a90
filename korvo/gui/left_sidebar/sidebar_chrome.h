// korvo/gui/left_sidebar/sidebar_chrome.h — what every section of the left sidebar is built from:
// the shared highlight cells the rows feed, the common row, the collapsible section header with its
// chevron, rule and trailing button, the loading skeleton, the one-line notice, the icon-and-count
// chip and the colour of the tree guides. Pure builders of the view's state for one frame.
//   column.child(render_sidebar_section_header(v, SectionHeaderSpec{"korvo-agents-toggle", …}));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::left_sidebar {

// A section header's chevron turns when its header was clicked less than this long ago.
inline constexpr std::chrono::milliseconds kFoldTurnWindow{400};

// The three highlights of one frame: where the pointer is, the window's selection, and the
// workspace or machine that is current while an agent row holds the selection. Rows record
// their bounds in them; the layers at the top of the sidebar paint from them.
struct SidebarCells {
  style::RowList hover = style::make_row_list();
  style::GlideTarget selection = style::make_glide_target();
  style::GlideTarget context = style::make_glide_target();
  // An agent row holds the selection: the current workspace or machine row marks the context.
  bool agent_selected = false;
};

// The row children that feed the cells: the hover tracker of every interactive row, and the
// selection tracker of the one selected row.
korvo_ui::Element hover_tracker(const SidebarCells& cells);
korvo_ui::Element selection_tracker(const style::GlideTarget& cell);

// The common row: `id`, a row of items centred 8 px apart, 28 px high, 8 px at the sides, the
// interface radius with pane gaps (else square), a pointing hand, the interface text size.
korvo_ui::Element sidebar_row(std::string id, const KorvoView& view);
// The corner radius of the sidebar's rows: the interface radius with pane gaps, else 0.
float sidebar_row_radius(const KorvoView& view);

// The trailing button of a section header.
struct HeaderAction {
  std::string id;
  style::SvgDocument icon;
  std::string tooltip;
  std::function<void(KorvoView&, korvo_ui::Context&)> on_click;
  bool engaged = false;
};

struct SectionHeaderSpec {
  std::string id;  // the clickable cluster's
  std::string label;
  bool collapsed = false;
  std::function<void(KorvoView&, korvo_ui::Context&)> on_toggle;
  bool context_menu = false;  // a right press opens the GitHub menu
  std::optional<HeaderAction> action;
};

// The header: the chevron ("{id}-chevron"), the bold label and a rule, then the action's chip.
// A click on the cluster records the toggle (its chevron turns) and runs `on_toggle`.
korvo_ui::Element render_sidebar_section_header(const KorvoView& view, SectionHeaderSpec spec);

// One placeholder row per fraction: a 10 px block and a bar of that share of the row, ids
// "{id}-{2i}" and "{id}-{2i + 1}".
korvo_ui::Element render_sidebar_skeleton(const KorvoView& view, const std::string& id,
                                          std::span<const float> widths);

// A one-line notice, 24 px high, cut with an ellipsis.
korvo_ui::Element render_sidebar_row(const KorvoView& view, std::string text, style::Rgba color);

// The empty state of a list (`id`): 24 px high, the interface text size, `muted`.
korvo_ui::Element render_sidebar_empty(const KorvoView& view, std::string id, std::string text);

// An icon followed by the count in decimal, both `size` px in `color`.
korvo_ui::Element render_sidebar_count_row(style::Rgba color, style::SvgDocument icon,
                                           std::uint64_t count, float size);

// The 14 px slot, never shrinking, that centres a row's leading mark.
korvo_ui::Element sidebar_slot();
// A cell that takes the rest of its row and cuts its one line with an ellipsis.
korvo_ui::Element ellipsis_cell();

// A 14 px slot, never shrinking, holding the icon at `size` in `color`.
korvo_ui::Element sidebar_icon_slot(style::SvgDocument icon, style::Rgba color, float size);

// The colour of the tree guides: `window_bg` (tinted towards `accent` with pane gaps unless a
// work page is open alone) halfway to `muted`.
style::Rgba sidebar_tint(const KorvoView& view);

// The sidebar's tinted background: with pane gaps, unless a work page is shown alone.
bool sidebar_tinted(const KorvoView& view);

// max(ui_font_size − by, 8): the sidebar's smaller text sizes.
float sidebar_text_size(const KorvoView& view, float by);

}  // namespace korvo::gui::left_sidebar
